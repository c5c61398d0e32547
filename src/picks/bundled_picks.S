// The staff-picks document, embedded as it is, then a zero byte and the
// padding the JSON reader may read past the end of a document.

    .section .rodata
    .balign 64
    .global quv_bundled_picks_begin
    .global quv_bundled_picks_end
quv_bundled_picks_begin:
    .incbin QUV_PICKS_FILE
quv_bundled_picks_end:
    .byte 0
    .balign 64
    .space 64

    .section .note.GNU-stack,"",@progbits
