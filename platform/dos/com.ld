/* A .COM image: loaded at offset 100h of its segment, just after the program
   segment prefix, and started at its first byte. .bss is not stored in the
   file; the start-up code clears it. The stack follows the image.
   The build links an ELF image with --oformat elf32-i386 and copies its
   bytes out with objcopy -O binary; linked as it stands, this script writes
   the .COM file itself. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The stack that start_up keeps when it shrinks the memory block. */
StackParagraphs = 96;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .bss (NOLOAD) : {
        bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        image_end = .;
    }
    image_paragraphs = (image_end + 15) / 16;
    stack_top = ALIGN(image_end, 16) + StackParagraphs * 16;
    /* The least block the program runs in: from the PSP to the stack's top. */
    program_block_paragraphs = stack_top / 16;

    /* What the linker provides for dynamic linking, which a .COM never needs. */
    .dynamic_linking (NOLOAD) : { *(.got .got.plt .igot.plt .iplt .rel.*) }

    /* Debugging information: in the ELF copy only, never loaded. */
    .debug_info 0 : { *(.debug_info) }
    .debug_abbrev 0 : { *(.debug_abbrev) }
    .debug_aranges 0 : { *(.debug_aranges) }
    .debug_line 0 : { *(.debug_line) }
    .debug_line_str 0 : { *(.debug_line_str) }
    .debug_str 0 : { *(.debug_str) }
    .debug_frame 0 : { *(.debug_frame) }
    .debug_loclists 0 : { *(.debug_loclists) }
    .debug_rnglists 0 : { *(.debug_rnglists) }

    /DISCARD/ : {
        *(.debug_*) *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
    }
}

ASSERT(SIZEOF(.dynamic_linking) == 0, "code needs dynamic linking")
/* Above FFF0h the 16-bit stack pointer would wrap while ESP did not. */
ASSERT(stack_top <= 0xFFF0, "the image and its stack do not fit in 64 KB")
