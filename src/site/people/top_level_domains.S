// The top-level domains, embedded as they are, then a zero byte and the
// padding the JSON reader may read past the end of a document.

    .section .rodata
    .balign 64
    .global quv_top_level_domains_begin
    .global quv_top_level_domains_end
quv_top_level_domains_begin:
    .incbin QUV_TOP_LEVEL_DOMAINS_FILE
quv_top_level_domains_end:
    .byte 0
    .balign 64
    .space 64

    .section .note.GNU-stack,"",@progbits
