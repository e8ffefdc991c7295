# Four bytes of code for the build machine's own assembler: whatever machine
# the object is for, the library reads it as it reads a device image.
	.text
	.byte	1, 2, 3, 4
