import { cppLiterals } from "./cppLiterals";

describe("cppLiterals", () => {
  it.each([
    ["adjacent literals join into one text", 'return fail("Sabit sürüm " "eksik.");', [{ text: "Sabit sürüm eksik.", before: "return fail(", after: ")" }]],
    ["comments are no texts", '// "Yorum"\n/* "Soru" */ x = "Paylaşım";', [{ text: "Paylaşım", before: " x = ", after: ";" }]],
    ["escapes are read", 'f("a \\"b\\" c")', [{ text: 'a "b" c', before: "f(", after: ")" }]],
    ["a raw string is one text", 'auto j = R"({"id":"docs"})";', [{ text: '{"id":"docs"}', before: "auto j = ", after: ";" }]],
    ["digit separators and character literals start no text", "int n = 1'000; char c = '\"'; g(\"x\")", [{ text: "x", after: ")" }]],
    ["a concatenated part is marked by what follows", 'fail("Kayıt okunamadı: " + error)', [{ text: "Kayıt okunamadı: ", after: "+" }]],
  ])("%s", (_, source, expected) => {
    expect(cppLiterals(source)).toEqual(expected.map((literal) => expect.objectContaining(literal)));
  });
});
