# A small device image as the RISC-V assembler makes it: code, constants,
# data, zero-initialised memory, stack sizes and the kernel argument list.
        .text
        .globl  kernel_entry
kernel_entry:
        addi    sp, sp, -16
        lui     a0, %hi(table)
        lw      a1, %lo(table)(a0)
        addi    sp, sp, 16
        ret

        .section .rodata
table:  .word   1, 2, 3, 4

        .data
value:  .word   42

        .bss
buffer: .zero   4096

        .section .tovu.stack.rv, "a"
        .ascii  "1024"
        .section .tovu.kernel.info, "a"
        .ascii  "int*,float,uint8_t"
        .section .comment, "MS", @progbits, 1
        .asciz  "tovu sample"
