// The editorial summaries, embedded as they are, then a zero byte and the
// padding the JSON reader may read past the end of a document.

    .section .rodata
    .balign 64
    .global quv_editorial_summaries_begin
    .global quv_editorial_summaries_end
quv_editorial_summaries_begin:
    .incbin QUV_EDITORIAL_FILE
quv_editorial_summaries_end:
    .byte 0
    .balign 64
    .space 64

    .section .note.GNU-stack,"",@progbits
