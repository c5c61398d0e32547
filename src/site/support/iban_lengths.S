// The IBAN length of each country, embedded as it is, then a zero byte and
// the padding the JSON reader may read past the end of a document.

    .section .rodata
    .balign 64
    .global quv_iban_lengths_begin
    .global quv_iban_lengths_end
quv_iban_lengths_begin:
    .incbin QUV_IBAN_LENGTHS_FILE
quv_iban_lengths_end:
    .byte 0
    .balign 64
    .space 64

    .section .note.GNU-stack,"",@progbits
