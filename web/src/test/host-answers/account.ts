import type { Credits, Me } from "../../site/models";
import { hostAnswer } from "./check";
import * as written from "./written/account";

/** The stand-in account's snapshot: the Plus plan with its month's credits, and a few bought ones. */
export const me: Me = hostAnswer<Me>()(written.me);
/** Its credits, as site_credits answers them. */
export const credits: Credits = hostAnswer<Credits>()(written.credits);
/** The snapshot of an account created after the stand-in account signed out. */
export const registered: Me = hostAnswer<Me>()(written.registered);
/** That account's credits: no plan, nothing bought. */
export const registeredCredits: Credits = hostAnswer<Credits>()(written.registeredCredits);
