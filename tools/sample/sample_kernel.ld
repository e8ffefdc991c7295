/* Layout of the sample device image: code at the device's load address in a
   read-and-execute segment, then constant data and the data the kernel
   writes in a read-and-write one. The stack, argument, attribute and debug
   sections are not loaded and follow on their own. */
ENTRY(kernel_entry)

PHDRS
{
  code PT_LOAD FLAGS(5);
  data PT_LOAD FLAGS(6);
}

SECTIONS
{
  . = 0x10000;
  .text : { *(.text) } :code
  .rodata : { *(.rodata) } :code
  . = ALIGN(0x1000);
  .data : { *(.data) } :data
  .tovu.map.data : { *(.tovu.map.data) } :data
  .tovu.map.rodata : { *(.tovu.map.rodata) } :data
  .bss : { *(.bss) } :data
  .heap (NOLOAD) : { *(.heap) } :data
}
