import { render, screen } from "@testing-library/react";
import { App } from "./App";

test("renders the application name", () => {
  render(<App />);
  expect(screen.getByText("QUV skills")).toBeInTheDocument();
});
