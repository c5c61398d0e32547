// The catalog's pack, embedded as the build made it.

    .section .rodata
    .balign 64
    .global quv_builtin_catalog_begin
    .global quv_builtin_catalog_end
quv_builtin_catalog_begin:
    .incbin QUV_CATALOG_PACK
quv_builtin_catalog_end:

    .section .note.GNU-stack,"",@progbits
