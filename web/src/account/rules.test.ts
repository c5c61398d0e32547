import { describe, expect, test } from "vitest";
import { isEmail, nameProblem, passwordAcceptable, passwordProblem, passwordRules } from "./rules";

describe("password rules", () => {
  test.each([
    ["abcdefghijklmn".split("").reverse().join(""), "ada@example.com", "length"],
    ["😀".repeat(15).replace(/😀$/, "😃"), "ada@example.com", null],
    ["admin12345!!!!!!", "ada@example.com", "guessable"],
    ["q".repeat(16), "ada@example.com", "guessable"],
    ["Galatasaray1905", "ada@example.com", "guessable"],
    ["AdaLovelace1815x", "adalovelace1815x@example.com", "email"],
    ["ADA", "ada@example.com", "length"],
    ["", "ada@example.com", "missing"],
    ["correct horse battery", "ada@example.com", null],
  ])("%s → %s", (password, email, problem) => {
    expect(passwordProblem(password, email)).toBe(problem);
  });

  test.each([
    ["k", false],
    ["😀", false],
    ["kk", false],
    ["k9", true],
  ])("%s is hard to guess: %s", (password, hard) => {
    expect(passwordRules(password, "ada@example.com").guessable).toBe(hard);
  });

  test("15 emoji pass the length rule by code points", () => {
    expect(passwordProblem("🦊🐻🐼🐨🐯🦁🐮🐷🐸🐵🐔🐧🐦🐤🦆", "a@b.co")).toBeNull();
  });

  test("over 200 characters is not acceptable", () => {
    expect(passwordAcceptable("xk9!".repeat(50) + "z", "a@b.co")).toBe(false);
    expect(passwordAcceptable("xk9!".repeat(50), "a@b.co")).toBe(true);
  });
});

test.each([
  ["ada@example.com", true],
  ["  ada@example.com ", true],
  ["ada@example", false],
  ["ada@@example.com", false],
  ["ada@example.", false],
  ["a da@example.com", false],
])("email %s", (text, valid) => {
  expect(isEmail(text)).toBe(valid);
});

test.each([
  ["", "missing"],
  ["  A ", "short"],
  ["Al", null],
  ["x".repeat(41), "long"],
])("name %s", (name, problem) => {
  expect(nameProblem(name)).toBe(problem);
});
