// The overview's counts of the compiled-in catalog, embedded as the build
// made them.

    .section .rodata
    .balign 16
    .global quv_builtin_counts_begin
    .global quv_builtin_counts_end
quv_builtin_counts_begin:
    .incbin QUV_CATALOG_COUNTS
quv_builtin_counts_end:

    .section .note.GNU-stack,"",@progbits
