import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { useDashboardFavorites } from "./useDashboardFavorites";

afterEach(() => window.localStorage.clear());

async function mountFavorites(table: Parameters<typeof hostServices>[0], favorites: string[]) {
  const fake = hostServices({ site_session: () => ({ signedIn: true, user: ada }), site_me: () => ({ user: ada }), ...table });
  const { desktop, site, session } = fake.services;
  await session!.refresh();
  const toggleFavorite = vi.fn(async () => undefined);
  const hook = renderHook(() =>
    useDashboardFavorites({ site: site!, desktop: desktop!, store: session!, signedIn: true, email: ada.email, overview: overviewFixture({ favorites }), toggleFavorite }),
  );
  return { ...hook, invoke: fake.invoke, toggleFavorite };
}

describe("the dashboard's favourites", () => {
  it("reads an unknown favourite's details once and names its row by them", async () => {
    const { result, invoke } = await mountFavorites(
      { site_shelf: () => [], get_item: () => makeItem({ id: "local:deck", name: "Deck builder" }) },
      ["local:deck"],
    );
    await waitFor(() => expect(result.current.rows[0]?.name).toBe("Deck builder"));
    expect(invoke.mock.calls.filter(([name]) => name === "get_item")).toHaveLength(1);
  });

  it("keeps a removed row hidden and says why the shelf did not follow", async () => {
    const { result, toggleFavorite } = await mountFavorites(
      {
        site_shelf: () => [{ id: "deck", title: "Deck", localId: "quv-live:deck" }],
        get_item: () => null,
        site_shelf_remove: () => {
          throw { kind: "internal", message: "The shelf is busy." };
        },
      },
      ["quv-live:deck"],
    );
    await waitFor(() => expect(result.current.rows).toHaveLength(1));
    await act(() => result.current.removeRow(result.current.rows[0]));
    expect(toggleFavorite).toHaveBeenCalledWith("quv-live:deck");
    expect(result.current.removeError).toBe("The shelf is busy.");
    expect(result.current.rows).toEqual([]);
  });
});
