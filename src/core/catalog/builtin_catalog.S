// The catalog document, embedded as it is, then a zero byte and the padding
// the JSON reader may read past the end of a document.

    .section .rodata
    .balign 64
    .global quv_builtin_catalog_begin
    .global quv_builtin_catalog_end
quv_builtin_catalog_begin:
    .incbin QUV_CATALOG_FILE
quv_builtin_catalog_end:
    .byte 0
    .balign 64
    .space 64

    .section .note.GNU-stack,"",@progbits
