/**
 * What the host answers the page, held against the page's own types. The modules in `written/` are
 * written by the C++ test test_host_answers from the answers of the application's real commands;
 * each value is `as const`, so the type check sees every number, word and missing member as the
 * host wrote it. The typed modules beside this one pass each value through `hostAnswer`, which
 * fails the type check (`npx tsc --noEmit`) when the page's type and the host's answer disagree:
 * a member of another type or another word, a required member the host leaves out, or a member
 * the host writes that the type does not declare (named, with its path, in the error). A member the
 * page reads no part of on purpose is named in `Ignored` instead, so that it stays visible.
 */

/** The host's answer with its `as const` lists made plain lists, as the page's types hold them. */
export type Written<T> = T extends object ? { -readonly [K in keyof T]: Written<T[K]> } : T;

/** The paths (".tickets[].note") of the members the host writes and `Page` does not declare. */
export type Unread<Page, Host, Path extends string = ""> = unknown extends Page
  ? never
  : Host extends readonly (infer Element)[]
    ? NonNullable<Page> extends readonly (infer PageElement)[]
      ? Unread<PageElement, Element, `${Path}[]`>
      : never
    : Host extends object
      ? {
          [K in keyof Host & string]-?: K extends keyof NonNullable<Page>
            ? Unread<NonNullable<Page>[K], Host[K], `${Path}.${K}`>
            : `${Path}.${K}`;
        }[keyof Host & string]
      : never;

type ReadWhole<Page, Host, Ignored extends string> = [Exclude<Unread<Page, Host>, Ignored>] extends [never]
  ? unknown
  : { "members the page's type does not declare": Exclude<Unread<Page, Host>, Ignored> };

/**
 * `hostAnswer<Page>()(written)` is the written answer as the page reads it; assign it to a constant of
 * type `Page`, whose check then names any member of another type or missing.
 */
export function hostAnswer<Page, Ignored extends string = never>() {
  return <Host>(written: Host & ReadWhole<Page, Host, Ignored>): Written<Host> => written as Written<Host>;
}
