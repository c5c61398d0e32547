// The shared character classes, embedded as they are, then a zero byte and
// the padding the JSON reader may read past the end of a document.

    .section .rodata
    .balign 64
    .global quv_unicode_classes_begin
    .global quv_unicode_classes_end
quv_unicode_classes_begin:
    .incbin QUV_UNICODE_CLASSES_FILE
quv_unicode_classes_end:
    .byte 0
    .balign 64
    .space 64

    .section .note.GNU-stack,"",@progbits
