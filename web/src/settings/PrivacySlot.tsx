import { PrivacySection } from "../privacy/PrivacySection";

/** The account's privacy settings; the page keeps its place and id for the section tracking. */
export function PrivacySlot() {
  return (
    <section id="settings-privacy" className="settings-section" data-slot="privacy">
      <PrivacySection />
    </section>
  );
}
