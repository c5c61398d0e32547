import type { Profile } from "../../site/people";
import type { ShelfItem } from "../../site/models";
import type { Settings as PrivacySettings } from "../../privacy/PrivacySection";
import { hostAnswer } from "./check";
import * as written from "./written/profile";

/** Ada's own profile, open to everyone. */
export const ownProfile: Profile = hostAnswer<Profile>()(written.ownProfile);
/** What site_people_profile_update answers after Ada saved her details. */
export const savedProfile: Profile = hostAnswer<Profile>()(written.savedProfile);
/** Bea's profile as Ada sees it. */
export const otherProfile: Profile = hostAnswer<Profile>()(written.otherProfile);
/** Ada's shelf: two skills whose names differ from their slugs. */
export const shelf: ShelfItem[] = hostAnswer<ShelfItem[]>()(written.shelf);
/** What site_people_pin answers. */
export const pinned: null = hostAnswer<null>()(written.pinned);
/** Ada's profile once the first shelf skill is pinned. */
export const profileWithPick: Profile = hostAnswer<Profile>()(written.profileWithPick);
/** The privacy settings: the profile open to everyone. */
export const settings: PrivacySettings = hostAnswer<PrivacySettings>()(written.settings);
/** The settings once "Who can see your profile" is "Only me". */
export const settingsClosed: PrivacySettings = hostAnswer<PrivacySettings>()(written.settingsClosed);
/** Ada's profile then: visible only to her. */
export const closedProfile: Profile = hostAnswer<Profile>()(written.closedProfile);

/**
 * A shelf entry shaped as the host writes one (the first of `shelf`) for the skill `slug`, titled with
 * the slug and, unless `changes` give them, without a desktop id or usage counters.
 */
export function shelfEntry(slug: string, changes: Partial<ShelfItem> = {}): ShelfItem {
  return { ...shelf[0], id: slug, localId: null, title: slug, stats: undefined, ...changes };
}
