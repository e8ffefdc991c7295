# A small device kernel as the GNU assembler for RISC-V writes it. The build
# adds the stack and kernel-information sections with objcopy --add-section.
	.text
	.globl	kernel_entry
kernel_entry:
	addi	sp, sp, -16
	sd	ra, 8(sp)
	li	a0, 42
	lw	a1, 0(a0)
	add	a0, a0, a1
	ld	ra, 8(sp)
	addi	sp, sp, 16
	ret

	.section .rodata
	.word	0x11223344, 0x55667788
	.string	"constant pool"

	# Five bytes, so the block pads ".data" to eight.
	.data
	.byte	1, 2, 3, 4, 5

	.section .tovu.map.data, "aw"
	.byte	6, 7, 8

	.section .tovu.map.rodata, "a"
	.byte	9, 10, 11, 12

	.bss
	.skip	10

	.section .heap, "aw", @nobits
	.skip	100
