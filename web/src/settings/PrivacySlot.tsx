/** Where the account's privacy settings go; the page keeps its place and id for the section tracking. */
export function PrivacySlot() {
  return <section id="settings-privacy" className="settings-section" data-slot="privacy" />;
}
