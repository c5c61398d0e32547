# Writes an assembler file that embeds every file below DIST with .incbin and
# a C++ table that names each file by its path below DIST.
file(GLOB_RECURSE files RELATIVE ${DIST} ${DIST}/*)
list(SORT files)
set(asm ".section .rodata\n")
set(declarations "")
set(entries "")
set(index 0)
foreach(file IN LISTS files)
  set(symbol quv_web_asset_${index})
  string(APPEND asm ".balign 16\n.global ${symbol}\n${symbol}:\n.incbin \"${DIST}/${file}\"\n")
  string(APPEND asm ".global ${symbol}_end\n${symbol}_end:\n.byte 0\n")
  string(APPEND declarations "extern \"C\" const unsigned char ${symbol}[];\nextern \"C\" const unsigned char ${symbol}_end[];\n")
  string(APPEND entries "    { \"/${file}\", ${symbol}, static_cast<std::size_t>(${symbol}_end - ${symbol}) },\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND asm ".section .note.GNU-stack,\"\",@progbits\n")
file(WRITE ${OUT_ASM} "${asm}")
file(WRITE ${OUT_TABLE} "// Generated at build time from the front end's build output; do not edit.
#include <cstddef>
#include <span>

#include \"shell/web_assets/web_assets.h\"

${declarations}
namespace quv::shell {
namespace {
const EmbeddedFile files[] = {
${entries}};
}

std::span<const EmbeddedFile> embedded_web_files() { return files; }

} // namespace quv::shell
")
