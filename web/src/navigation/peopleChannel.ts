export type PeopleTab = "find" | "connections" | "requests" | "sent";
export type MessageBox = "inbox" | "requests";

/** A request to show a people or messages screen. */
export type PeopleRequest =
  | { kind: "people"; tab: PeopleTab }
  | { kind: "profile"; key: string; name?: string; post?: string }
  | { kind: "messages"; box: MessageBox }
  | { kind: "compose"; user: string; name?: string }
  | { kind: "conversation"; conversation: number };

type Receiver = (request: PeopleRequest) => void;

/**
 * The people navigation channel: any screen asks, the root (its one receiver) opens the screen. A
 * request made before the receiver registers waits (only the last one) until it does.
 */
export class PeopleChannel {
  private receiver: Receiver | null = null;
  private waiting: PeopleRequest | null = null;

  register(receiver: Receiver): () => void {
    this.receiver = receiver;
    const waiting = this.waiting;
    this.waiting = null;
    if (waiting) receiver(waiting);
    return () => {
      if (this.receiver === receiver) this.receiver = null;
    };
  }

  private send(request: PeopleRequest): void {
    if (this.receiver) this.receiver(request);
    else this.waiting = request;
  }

  /** A profile by handle or id (a leading at sign dropped), at one of the person's posts when `post` names one; none opens one's own profile. */
  profile(key?: string, name?: string, post?: string): void {
    if (key === undefined) return this.send({ kind: "profile", key: "" });
    const trimmed = key.trim().replace(/^@/, "");
    if (trimmed) this.send({ kind: "profile", key: trimmed, ...(name ? { name } : {}), ...(post ? { post } : {}) });
  }

  conversation(id: number): void {
    if (Number.isInteger(id) && id > 0) this.send({ kind: "conversation", conversation: id });
  }

  compose(user: string, name?: string): void {
    const trimmed = user.trim();
    if (trimmed) this.send({ kind: "compose", user: trimmed, ...(name ? { name } : {}) });
  }

  messages(box: MessageBox = "inbox"): void {
    this.send({ kind: "messages", box });
  }

  people(tab: PeopleTab = "find"): void {
    this.send({ kind: "people", tab });
  }
}

export const peopleChannel = new PeopleChannel();
