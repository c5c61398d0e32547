/** The viewer's membership of a community, as the site sends it. */
export type Membership = { state?: string | null; role?: string | null; muted?: boolean | null };

/** A community as the directory and the personal lists show it. */
export type CommunityCard = {
  id: string;
  slug: string;
  name: string;
  about?: string | null;
  avatar?: string | null;
  cover?: string | null;
  members?: number;
  visibility?: string;
  category?: string | null;
  mark?: string | null;
  me?: Membership | null;
  unread?: boolean | number | null;
};

export type Person = { id?: string | null; name?: string | null; handle?: string | null; avatar?: string | null; staff?: boolean | null };

/** One community as its page shows it. */
export type Community = CommunityCard & {
  rules?: string | null;
  agents?: string[] | null;
  createdAt?: string | null;
  slow?: number | null;
  tabs?: string[] | null;
  owner?: Person | null;
  can?: {
    post?: boolean;
    chat?: boolean;
    manage?: boolean;
    join?: boolean;
    request?: boolean;
    owner?: boolean;
    perms?: number;
  } | null;
};

export type Badge = { key: string; at?: string | null; years?: number | null };

/** A page of a paged list: the items and the cursor of the next page, if any. */
export type Paged<T> = { items: T[]; next?: string | null };
