import { render, screen } from "@testing-library/react";
import { App } from "./App";

test("the landing shows the sign-in card in the browser preview", async () => {
  render(<App />);
  expect(await screen.findByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Continue without an account" })).toBeInTheDocument();
});
