# Sample device image: a small kernel that scales a byte buffer into a word
# buffer. It carries every section a host meets in a real image: code,
# constant data, initialised and mapped data, uninitialised memory, the three
# stack sizes, the argument list, the attribute markers and debug records.
#
# Assembled with riscv64-linux-gnu-as and linked with sample_kernel.ld; the
# build does both, so the image is made again from this file on any machine.

# ---- Attributes -------------------------------------------------------------
# The library reads this section as one flat run of items: it does not follow
# the sub-section headers, it takes every byte as part of an item whose form
# depends on its tag alone. The header and the arch string are swallowed by
# items that store nothing (this relies on both lengths staying below 128, so
# each is one byte). Tags 116 and 118 are written by the assembler as plain
# numbers and are read back as they are. Odd tags are written as strings: the
# reader takes their bytes as a number and then expects the next tag, so each
# string ends in a byte with the top bit set, and its terminating zero byte
# becomes the last byte of that number instead of a stray tag 0.
	.attribute arch, "rv64ima"
	.attribute 116, 1			# direct memory access engine
	.attribute 118, 1			# waits on hardware events
	.attribute 119, "\x81"			# wakes hardware events: 81 00 = 1
	.attribute 121, "\x80\xA0\x80\x90"	# format 0x2001000: 80 A0 80 90 00

# ---- Code -------------------------------------------------------------------
# No compressed instructions (the arch has none) and no linker relaxation,
# so the code size is fixed: 16 instructions, 64 bytes.
	.option	norelax

# kernel_entry(u8* src, f32* dst, s32 count, u16 stride, u64 base, f32 gain,
#              h32 event, j64 cookie, b8 flag)
	.text
	.globl	kernel_entry
	.type	kernel_entry, @function
kernel_entry:
	addi	sp, sp, -16
	sd	ra, 8(sp)
	beqz	a2, .Ldone
	la	t0, scale_table
	lw	t1, 0(t0)
.Lloop:
	lbu	t2, 0(a0)
	mul	t2, t2, t1
	sw	t2, 0(a1)
	addi	a0, a0, 1
	addi	a1, a1, 4
	addi	a2, a2, -1
	bnez	a2, .Lloop
.Ldone:
	ld	ra, 8(sp)
	addi	sp, sp, 16
	ret
	.size	kernel_entry, . - kernel_entry

# ---- Constant data: the constant pool (24 bytes) ----------------------------
	.section .rodata, "a", @progbits
	.balign	4
scale_table:
	.4byte	3, 5, 7, 11, 13, 17

# ---- Initialised data: the local data block ---------------------------------
	.data				# 12 bytes
	.4byte	0x11111111, 0x22222222, 0x33333333

	.section .tovu.map.data, "aw", @progbits	# 6 bytes
	.2byte	0x0101, 0x0202, 0x0303

	.section .tovu.map.rodata, "a", @progbits	# 10 bytes
	.ascii	"map-rodata"

# ---- Uninitialised memory ---------------------------------------------------
	.bss				# 256 bytes
	.skip	256

	.section .heap, "aw", @nobits	# 1024 bytes
	.skip	1024

# ---- Stack needs of the three cores, in bytes, as decimal text ---------------
	.section .tovu.stack.rv, "", @progbits
.ifdef TOVU_SAMPLE_BAD_STACK
	.ascii	"2k\n"			# a broken size, for the tests of refusals
.else
	.ascii	"2048\n"
.endif
	.section .tovu.stack.vcu, "", @progbits
	.ascii	"512\n"
	.section .tovu.stack.vpu, "", @progbits
.ifdef TOVU_SAMPLE_REBUILT
	.ascii	"424\n"			# a rebuild that needs more VPU stack
.else
	.ascii	"256\n"
.endif

# ---- The kernel's arguments, one item each ----------------------------------
	.section .tovu.kernel.info, "", @progbits
.ifdef TOVU_SAMPLE_REBUILT
	.ascii	"u8p,f32p,s32,u32,u64,f32,h32,j64,b8\n"	# argument 3 widened
.else
	.ascii	"u8p,f32p,s32,u16,u64,f32,h32,j64,b8\n"
.endif

# ---- Debug records --------------------------------------------------------
	.section .tovu.dbg.id, "", @progbits	# code, two 16-bit values
	.byte	3
	.2byte	31
.ifndef TOVU_SAMPLE_BAD_DEBUG
	.2byte	1
.endif					# else a record cut short, for the tests of refusals

	.section .tovu.dbg.instr, "", @progbits	# address, index, kind
	.4byte	0x14
	.byte	0, 1
	.4byte	0x18
	.byte	0, 2

	.section .tovu.dbg.cfg, "", @progbits	# four words a block
	.4byte	0x00, 0x14, 0, 1
	.4byte	0x14, 0x30, 1, 2

	.section .tovu.dbg.sym, "", @progbits	# count, then name, kind, address
	.8byte	1
	.8byte	12
	.ascii	"kernel_entry"
	.byte	1
	.4byte	0x10000

.ifdef TOVU_SAMPLE_REBUILT
	.ident	"tovu-ci sample kernel 1.1"
.else
	.ident	"tovu-ci sample kernel 1.0"
.endif
