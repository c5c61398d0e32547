// The catalog's pack, the word-start index of its items and the overview's
// counts of them, embedded as the build made them.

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

    .balign 16
    .global quv_builtin_counts_begin
    .global quv_builtin_counts_end
quv_builtin_counts_begin:
    .incbin QUV_CATALOG_COUNTS
quv_builtin_counts_end:

    .section .note.GNU-stack,"",@progbits
