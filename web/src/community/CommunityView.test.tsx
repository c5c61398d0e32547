import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { createSiteLayer } from "../site/call";
import { hostServices } from "../test/fakeServices";
import { CommunityView } from "./CommunityView";

function rootOps(subTab: string): RootOps {
  return { subTab: () => subTab, communityLink: null, requireAccount: async () => false, requireVerified: async () => false } as unknown as RootOps;
}

describe("CommunityView", () => {
  it("shows only the desktop-app state outside the desktop window", () => {
    const { services } = hostServices({});
    render(
      <ServicesProvider services={{ ...services, siteLayer: createSiteLayer(null) }}>
        <RootContext.Provider value={rootOps("discussions")}>
          <CommunityView actions={{ discussions: () => {} }} />
        </RootContext.Provider>
      </ServicesProvider>,
    );
    expect(screen.getByText("Live community is available in the desktop app")).toBeTruthy();
    expect(screen.getByText(/desktop app for Linux/)).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it.each([
    ["discussions", "Discussions", "New topic"],
    ["mine", "My communities", "Create community"],
  ])("heads the %s sub-tab", (subTab, eyebrow, action) => {
    const { services } = hostServices({});
    render(
      <ServicesProvider services={services}>
        <RootContext.Provider value={rootOps(subTab)}>
          <CommunityView actions={{ [subTab]: () => {} }} />
        </RootContext.Provider>
      </ServicesProvider>,
    );
    expect(screen.getByText(eyebrow)).toBeTruthy();
    expect(screen.getByRole("button", { name: action })).toBeTruthy();
  });
});
