// The catalog's pack and the word-start index of its items, embedded as the
// build made them.

    .section .rodata
    .balign 64
    .global quv_builtin_catalog_begin
    .global quv_builtin_catalog_end
quv_builtin_catalog_begin:
    .incbin QUV_CATALOG_PACK
quv_builtin_catalog_end:

    .balign 64
    .global quv_builtin_word_starts_begin
    .global quv_builtin_word_starts_end
quv_builtin_word_starts_begin:
    .incbin QUV_WORD_STARTS
quv_builtin_word_starts_end:

    .section .note.GNU-stack,"",@progbits
