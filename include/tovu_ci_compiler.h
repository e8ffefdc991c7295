/**
 * @file tovu_ci_compiler.h
 * @brief Public interface of libtovu_cic_ci_compiler_31.zab.so, the compiler
 * interface ("C+I") through which a host runtime turns prebuilt TOVU device
 * images into kernels it can load onto the device.
 *
 * The overview, an example and the interface by group are on the main page
 * (@ref index); what holds for every function (ownership, null pointers,
 * threads, output, runtime) is in its sections.
 */

/**
 * @mainpage The compiler interface (C+I)
 *
 * libtovu_cic_ci_compiler_31.zab.so turns prebuilt TOVU device images (ELF
 * files) into kernels a host runtime loads onto the device: the instruction
 * buffer, the constant pool, the local data block, the stack and memory sizes
 * and the argument descriptors of the kernel's entry function. It also
 * reports an image's binary version and executable-information flags, and
 * saves and restores compile-out lists through byte streams. Beside each
 * declaration this header says what the function returns and when it fails,
 * who owns each result and how it is released, which pointer arguments may
 * be null, the preconditions it does not test and what it writes.
 *
 * @section mainpage_example A kernel in brief
 *
 * A kernel from the size bytes of a device image at image, its sizes read,
 * then released:
 * @code
 * ciLinkOut* kernel = NULL;
 * ciLinkOutInfo info = {0};
 * if (_ciCreateKernelWithBinary(image, size, &kernel)) {
 *   ciGetLinkOutInfo(&info, kernel);
 *   printf("SPU stack %u bytes, local memory %u bytes\n", info.spuStackSize,
 *          info.localMemSize);
 *   ciFreeLinkOut(&kernel);
 * }
 * @endcode
 * A host that loads the library with dlopen resolves each function by name
 * and calls it through its PFN_ type (@ref pfn). The complete host of the
 * source tree, @ref host.c "examples/host.c", does so for every result: it
 * creates a kernel, reads its buffers, sizes and argument descriptors, saves
 * its compile-out list, restores it and releases everything.
 *
 * @section mainpage_groups The interface by group
 *
 * Each group's page lists its functions, records and constants with a line
 * on each; a name there leads to its whole contract.
 * - @ref kernel : _ciCreateKernelWithBinary() makes a kernel, a link-out,
 *   from a device image.
 * - @ref linkouts : the kernel's record, its blocks and sizes, the image
 *   handle, and ciFreeLinkOut(), which releases it all.
 * - @ref compileouts : the compile-out lists a kernel carries and a host
 *   builds or restores, and their release.
 * - @ref queries : an image's binary version and flags, the flag report, an
 *   argument's byte size.
 * - @ref streams : saving and restoring compile-out lists as bytes.
 * - @ref descbits : the bits of an argument type descriptor, in bit order.
 * - @ref flags : the executable-information flags, in bit order.
 * - @ref lifecycle : the compiler handle's functions, which compile nothing
 *   in this library.
 * - @ref pfn : a function-pointer type for each function, for dlopen.
 * - @ref names : the library's file name, version nodes and version.
 *
 * @section mainpage_ownership Ownership
 *
 * Every record, handle and block a function makes for the caller (a
 * link-out, a new or restored list, a stream, an image handle, a flush's
 * copy) belongs to the caller until it is passed to the release function its
 * comment names. What the accessors return (ciGetCompileOut(),
 * ciGetBinaryCompileOut(), ciGetLinkOutELFBin(), the ciBuffer results) and
 * the pointers a record or an info record holds are views that end with the
 * record that owns them (each comment says which). No function keeps state
 * between calls.
 *
 * @section mainpage_pointers Pointer arguments
 *
 * Each function's comment names the pointer arguments that may be null and
 * what a null one does. Every other pointer argument must point to a valid
 * object of its type (a record the library made and has not released, or one
 * built by the rules of @ref mainpage_records): the library does not test it,
 * and a null or stale one is an invalid access, in practice a crash.
 *
 * @section mainpage_records Records built by hand
 *
 * Every block of a compile-out list is a separate allocation of the C
 * allocator (malloc, calloc or realloc, the allocator the library itself
 * calls), because the release functions free each block on its own with
 * free: the list record, its pointer array, each compile-out, each
 * function-list record, each function array (one block holding all the
 * list's ciFuncOut records) and each descriptor array. A link-out is made
 * only by _ciCreateKernelWithBinary(): its binary record comes from the C++
 * runtime's operator new, so a hand-built one cannot be released with
 * ciFreeLinkOut().
 *
 * @section mainpage_images Device images
 *
 * The library reads an image as an ELF container of either class and either
 * byte order and checks none of the header's other fields: neither e_machine
 * nor e_type is looked at. Any ELF file the container reader accepts (an
 * object, an executable or a shared object, of any machine) is read as a
 * device image, and one that holds the three stack-size sections makes a
 * kernel: an x86-64 object with them does. A host that must take TOVU images
 * alone checks e_machine itself.
 *
 * @section mainpage_threads Threads
 *
 * The library starts no thread and takes no lock. Calls on distinct objects
 * may run on different threads at once; kernel creation, the image queries
 * and the streams share nothing between calls. One object (a list, a
 * link-out, a stream) is used by one thread at a time while any call changes
 * it: ciSetCompileOut(), a save (which writes into the list's compile-outs),
 * a restore and the release functions change their objects; the accessors
 * and info functions only read, so several threads may read one link-out or
 * list at once while none changes it.
 *
 * Thread checkers: with libstdc++, the first number the process formats
 * fills a cache of the classic locale's character facet
 * (std::ctype<char>::_M_widen_init), each thread storing the same bytes.
 * When the first calls of _ciPrintExeInfo() run on several threads at once,
 * helgrind reports that fill as a data race; one call of _ciPrintExeInfo()
 * before the threads start quiets it.
 *
 * @section mainpage_output Standard output and error
 *
 * Only two functions write: _ciCreateKernelWithBinary() writes a line on
 * standard error when a stack-size text is refused, and _ciPrintExeInfo()
 * writes its report on standard output. They write through std::cerr and
 * std::cout of the C++ runtime the library was built with (see
 * @ref mainpage_runtime), each line composed whole and written in one piece.
 *
 * A host on that same runtime shares the two streams: a width and fill it set
 * on std::cout pad the report's first insertion, a buffer it put in with
 * rdbuf() receives the lines, and while the C++ streams stay synchronised
 * with stdio (the default, which only std::ios_base::sync_with_stdio(false)
 * ends) each write goes straight to stdio's stdout or stderr, so the
 * library's lines keep their order beside the host's printf and fprintf
 * lines; unsynchronised, std::cout keeps its own buffer and its lines appear
 * when it is flushed. A host on another C++ runtime (a libstdc++ host loading
 * a libc++ build, or the other way round) has a std::cout and std::cerr of
 * its own, which the library never sees: the library's lines get none of the
 * host's formatting or buffers, and the host's sync_with_stdio reaches only
 * its own streams. The report's numbers are formatted in the classic locale
 * on every runtime, whatever the global locale or that of std::cout.
 *
 * @section mainpage_runtime Runtime
 *
 * The library is C++ inside: besides the C library it needs the C++ runtime
 * it was built with and the GCC unwinder. Built with g++ 12 for x86-64, its
 * loader needs (readelf -d, readelf -V) are libstdc++.so.6 with symbol
 * versions up to GLIBCXX_3.4.29 (the libstdc++ of GCC 11 or newer) and
 * CXXABI_1.3.9, libgcc_s.so.1 (GCC_3.0) and libc.so.6 (GLIBC_2.14); for
 * 64-bit ARM the same, with GLIBC_2.17, that target's first version. Built
 * with clang against libc++, it needs libc++.so.1, libc++abi.so.1 and
 * libunwind.so.1 in place of libstdc++, besides libm.so.6, libgcc_s.so.1 and
 * libc.so.6. Built with the Android NDK, the runtime is the NDK's libc++:
 * with ANDROID_STL=c++_shared the library needs libc++_shared.so, which the
 * app packages beside it (and which every library of the app that uses C++
 * then shares, std::cout included); with the NDK's default c++_static it
 * carries its own copy of libc++, whose std::cout and std::cerr are the
 * library's alone. No exception leaves an exported function.
 *
 * The records are laid out for a 64-bit target (8-byte pointers, natural
 * alignment, the LP64 model of Linux and Android): the library builds for
 * 64-bit targets only, and a 32-bit process can neither load it nor share its
 * records.
 *
 * @section mainpage_dlopen Loading with dlopen
 *
 * Every exported function is bound to the version node named by
 * TOVU_CI_VERSION_NODE; the node TOVU_CI_EMPTY_VERSION_NODE is defined beside
 * it and holds no symbol, so dlvsym with it gives null for every function. A
 * host resolves each function with dlsym, or with dlvsym and
 * TOVU_CI_VERSION_NODE, and calls it through its PFN_ type, the function's
 * name without a leading underscore after "PFN_" (for example
 * PFN_ciGetTySize, PFN_ciCreateKernelWithBinary). The header declares no
 * symbol beyond the exported functions.
 */

/**
 * @example host.c
 * A complete host in C11: it loads the library with dlopen, resolves every
 * function by its version node, creates a kernel from a device image, reads
 * every result, saves the kernel's compile-out list, restores it and
 * releases everything. The tests build it with pedantic warnings as errors,
 * run it on the sample image and under valgrind memcheck.
 */

/** @defgroup names Names and version
 * The library's file name, its version nodes for dlvsym, and its version, as
 * parts, as text and as one number for comparisons. */
/** @defgroup lifecycle Compiler life cycle
 * The compiler handle's functions: this library compiles and links nothing
 * (kernels come from prebuilt images through @ref kernel); they keep the
 * interface's shape for hosts that call them. */
/** @defgroup kernel Kernel creation
 * _ciCreateKernelWithBinary() turns a device image into a kernel: a
 * link-out (@ref linkouts) holding the kernel's blocks and sizes and a
 * compile-out list (@ref compileouts) with the entry function's argument
 * descriptors (@ref descbits). */
/** @defgroup linkouts Link-outs
 * The kernel's record, ciLinkOut, and its accessors: the instruction buffer,
 * the constant pool, the local data block, the image copy and its handle,
 * the stack and memory sizes; ciFreeLinkOut() releases it with all it
 * owns. */
/** @defgroup compileouts Compile-outs
 * Compile-out lists: the one a kernel carries, those a host builds with
 * ciNewCompileOutList() and those a restore makes (@ref streams); their
 * records, accessors and release. */
/** @defgroup queries Image queries and argument sizes
 * What an image says without making a kernel, read in place during the call:
 * _ciGetBinaryVersion(), _ciGetExeInfo() and the flag report
 * _ciPrintExeInfo() (@ref flags); and ciGetTySize(), the byte size of an
 * argument from its descriptor (@ref descbits). */
/** @defgroup streams Streams
 * Saving a compile-out list as bytes and restoring it:
 * ciCreateWriteStream(), ciSerializeCompileOutList() and
 * ciFlushWriteStream() save; ciCreateReadStream() and
 * ciSerializeCompileOutList() restore; ciFreeReadWriteStream() releases a
 * stream. */
/** @defgroup descbits Argument type descriptor bits
 * The named bits of a 64-bit argument type descriptor (ciArgOutInfo::type,
 * ciFuncOut::argTypes), in bit order; ciGetTySize() gives the size they
 * make. */
/** @defgroup flags Executable-information flags
 * The bits of the flag word _ciGetExeInfo() returns, in bit order. */
/** @defgroup pfn Function-pointer types
 * A type for each exported function, for hosts that load the library with
 * dlopen: PFN_ and the function's name without a leading underscore. */
#ifndef TOVU_CI_COMPILER_H
#define TOVU_CI_COMPILER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library names and version ------------------------------------------ */
/** @addtogroup names
 * @{ */

/** The library's file name and SONAME, as passed to dlopen. */
#define TOVU_CI_LIBRARY_NAME "libtovu_cic_ci_compiler_31.zab.so"
/** The version node every exported function is bound to (for dlvsym). */
#define TOVU_CI_VERSION_NODE "TOVU_CIC_CI_COMPILER_ZAB"
/** A second version node, defined for hosts that name it; it holds no
 * symbol, so dlvsym with it gives null. */
#define TOVU_CI_EMPTY_VERSION_NODE "TOVU_CIC_CI_COMPILER_ZAB_1.4.0"
/** Major part of the library's version. */
#define TOVU_CI_VERSION_MAJOR 1
/** Minor part of the library's version. */
#define TOVU_CI_VERSION_MINOR 4
/** Patch part of the library's version. */
#define TOVU_CI_VERSION_PATCH 0
/** The library's version as text, "MAJOR.MINOR.PATCH". */
#define TOVU_CI_VERSION_STRING "1.4.0"
/** The library's version as one number, MAJOR * 10000 + MINOR * 100 + PATCH
 * (10400 for 1.4.0; MINOR and PATCH stay below 100), so that later versions
 * compare greater, in the preprocessor too:
 * "#if TOVU_CI_VERSION_NUMBER >= 10400". A long constant. */
#define TOVU_CI_VERSION_NUMBER \
  (TOVU_CI_VERSION_MAJOR * 10000L + TOVU_CI_VERSION_MINOR * 100L + TOVU_CI_VERSION_PATCH)

/** @} */

/* ---- Opaque handles ---------------------------------------------------- */

/** A loaded device image. Handles from ciGetLinkOutELF() are released with
 * ciFreeLinkOutELF().
 * @ingroup linkouts */
typedef struct TOVUELF TOVUELF;

/** A read or write stream for saving and restoring compile-out lists,
 * released with ciFreeReadWriteStream().
 * @ingroup streams */
typedef struct ciReadWriteStream ciReadWriteStream;

/** The host's compiler handle: a word the life-cycle functions write.
 * @ingroup lifecycle */
typedef uint64_t ciCompiler;

/** An allocation function shaped like calloc (the library's read streams
 * allocate restored blocks with calloc itself).
 * @ingroup streams */
typedef void* (*ciCallocFn)(size_t count, size_t size);
/** Allocation function of a write stream's flush, shaped like malloc; the
 * block a flush returns is released with this function's partner.
 * @ingroup streams */
typedef void* (*ciMallocFn)(size_t size);

/* ---- Argument type descriptor bits -------------------------------------- */
/** @addtogroup descbits
 * @{ */

/** Descriptor bit 0: type letter "u" (unsigned); no effect on the size. */
#define CI_TYB_UNSIGNED UINT64_C(0x1)
/** Descriptor bit 3: letter "u" or "s", width 8; size 1. */
#define CI_TYB_INT8 UINT64_C(0x8)
/** Descriptor bit 4: letter "u" or "s", width 16; size 2. */
#define CI_TYB_INT16 UINT64_C(0x10)
/** Descriptor bit 5: letter "u" or "s", width 32; size 4. */
#define CI_TYB_INT32 UINT64_C(0x20)
/** Descriptor bit 6: letter "u" or "s", width 64; size 8. */
#define CI_TYB_INT64 UINT64_C(0x40)
/** Descriptor bit 7: letter "f" (float); size 4. */
#define CI_TYB_FLOAT32 UINT64_C(0x80)
/** Descriptor bit 10: passed by pointer (the item ends in "p"); size 4,
 * whatever the element type. */
#define CI_TYB_POINTER UINT64_C(0x400)
/** Descriptor bit 11: passed by value (the item does not end in "p"); no
 * effect on the size. */
#define CI_TYB_VALUE UINT64_C(0x800)
/** Descriptor bit 38: an item of the kernel information that is not fully
 * recognised; no effect on the size. Every "h" item carries it, "h32" too
 * (whose CI_TYB_H32 still gives size 4), so it alone does not mark an
 * argument of unknown type. */
#define CI_TYB_UNRECOGNISED UINT64_C(0x4000000000)
/** Descriptor bit 39: letter "h", width 32; size 4. Always set together with
 * CI_TYB_UNRECOGNISED (an "h32" item by value is 0xc000000800). */
#define CI_TYB_H32 UINT64_C(0x8000000000)
/** Descriptor bit 45: letter "j", width 64; size 8. */
#define CI_TYB_J64 UINT64_C(0x200000000000)

/** @} */

/* ---- Executable-information flags ---------------------------------------- */
/** @addtogroup flags
 * @{ */

/** A word of executable-information flags (CI_EXFB_ bits). */
typedef uint64_t ciExeInfoFlag;

/** Flag bit 0; set only by an image's explicit flag word (attribute tags
 * 122 and 123, low and high half). */
#define CI_EXFB_G UINT64_C(0x1)
/** Flag bit 1; set for every image without an explicit flag word, else as
 * that word has it. A link-out's asyncCopy is 8 when it is set. */
#define CI_EXFB_HAS_ASYNC_COPY UINT64_C(0x2)
/** Flag bit 2: attribute tag 116 present (or the explicit flag word). */
#define CI_EXFB_HAS_EDMA UINT64_C(0x4)
/** Flag bit 3: attribute tag 117 present (or the explicit flag word). */
#define CI_EXFB_HAS_HSE_SET_WAIT UINT64_C(0x8)
/** Flag bit 4: attribute tag 118 present (or the explicit flag word). */
#define CI_EXFB_HAS_HSE_WAIT UINT64_C(0x10)
/** Flag bit 5: attribute tag 119 present (or the explicit flag word). */
#define CI_EXFB_HAS_HSE_WAKE UINT64_C(0x20)
/** Flag bit 6; set only by an image's explicit flag word. */
#define CI_EXFB_TOVU25 UINT64_C(0x40)
/** Flag bit 7; set only by an image's explicit flag word. */
#define CI_EXFB_USE_OSG_BUFFER UINT64_C(0x80)
/** Flag bit 8; set only by an image's explicit flag word. */
#define CI_EXFB_TOVU30 UINT64_C(0x100)
/** Flag bit 10; set only by an image's explicit flag word. */
#define CI_EXFB_TOVU31 UINT64_C(0x400)
/** Set in the all-ones word that stands for missing information. */
#define CI_EXFB_UNKNOWN UINT64_C(0x8000000000000000)

/** @} */

/* ---- Compile-out records ------------------------------------------------- */
/** @addtogroup compileouts
 * @{ */

/** One function of a compile-out: an element of a function array. */
typedef struct ciFuncOut {
  uint32_t argCount;  /**< Number of arguments: the length of argTypes. */
  uint64_t* argTypes; /**< Owned block of argCount descriptors (CI_TYB_ bits),
                           from the C allocator; never null when argCount
                           is not 0. */
} ciFuncOut;

/** The functions of a compile-out. The record is a block of its own. */
typedef struct ciFuncOutList {
  uint32_t count;   /**< Number of functions: the length of funcs. */
  ciFuncOut* funcs; /**< Owned block holding count ciFuncOut records one after
                         the other (the records themselves, not pointers),
                         from the C allocator, apart from this record; never
                         null when count is not 0. */
} ciFuncOutList;

/** One compile result. The record is a block of its own. */
typedef struct ciCompileOut {
  uint64_t value;          /**< A word the library never interprets: 0 from
                                kernel creation, newValue after a save or
                                restore (ciSerializeCompileOutList()). */
  ciFuncOutList* funcList; /**< Owned function list, or null. A list may hold
                                0 functions (a save and restore keep it as
                                such). */
} ciCompileOut;

/** A list of compile-outs, from ciNewCompileOutList(), kernel creation or a
 * restore; released with ciFreeCompileOutList() (a link-out's own list with
 * its link-out). */
typedef struct ciCompileOutList {
  uint32_t count;             /**< Number of elements of compileOuts. */
  ciCompileOut** compileOuts; /**< Owned block of count pointers, each to an
                                   owned compile-out or null; null when
                                   count is 0. A list holding a null element
                                   is not saved (see
                                   ciSerializeCompileOutList()). */
} ciCompileOutList;

/** What ciGetCompileOutInfo() reads from a compile-out; the caller's memory. */
typedef struct ciCompileOutInfo {
  uint32_t funcCount;     /**< The function list's count; 0 without one. */
  const ciFuncOut* funcs; /**< View of the function list's array (not a copy),
                               valid while the compile-out is; null without a
                               function list. Never freed by the caller. */
  uint32_t reserved0;     /**< Set to 0. */
  uint64_t reserved1;     /**< Set to 0. */
  uint64_t reserved2;     /**< Set to 0. */
  uint64_t reserved3;     /**< Set to 0. */
  uint64_t reserved4;     /**< Set to 0. */
  uint64_t reserved5;     /**< Set to 0. */
  uint64_t reserved6;     /**< Set to 0. */
} ciCompileOutInfo;

/** What ciGetFuncOutInfo() reads from a function; the caller's memory. */
typedef struct ciFuncOutInfo {
  const char* name;         /**< Always "kernel_entry": the library's constant
                                 text, valid while the library is loaded. */
  uint64_t reserved0;       /**< Set to 0. */
  uint32_t reserved1;       /**< Set to 0. */
  uint32_t argCount;        /**< The function's argCount. */
  const uint64_t* argTypes; /**< View of the function's descriptor array (not
                                 a copy), valid while its compile-out is.
                                 Never freed by the caller. */
} ciFuncOutInfo;

/** What ciGetArgOutInfo() reads from a descriptor array; the caller's memory. */
typedef struct ciArgOutInfo {
  uint64_t reserved0; /**< Set to 0. */
  uint64_t reserved1; /**< Set to 0. */
  uint64_t type;      /**< The argument's type descriptor (CI_TYB_ bits). */
  uint64_t reserved2; /**< Set to 0. */
  uint64_t reserved3; /**< Set to 0. */
} ciArgOutInfo;

/** @} */

/* ---- Link-out records ---------------------------------------------------- */
/** @addtogroup linkouts
 * @{ */

/** The memory images of a kernel, owned by its link-out. The record comes
 * from the C++ runtime's operator new; each of its four blocks from the C
 * allocator. None of the four is null in a created kernel, even when empty. */
typedef struct ciLinkOutBinary {
  void* elfBin;           /**< The link-out's own copy of the device image. */
  void* constPool;        /**< The constant pool: a copy of ".rodata". */
  void* local;            /**< The local data block: ".data",
                               ".tovu.map.data" and ".tovu.map.rodata",
                               each but the last padded to 8 bytes. */
  void* instrBuf;         /**< The instruction buffer: a copy of ".text". */
  uint32_t elfSize;       /**< Bytes of elfBin. */
  uint32_t constPoolSize; /**< Bytes of constPool. */
  uint32_t localSize;     /**< Bytes of local. */
  uint32_t reserved;      /**< Always 0. */
  uint32_t instrBufSize;  /**< Bytes of instrBuf. */
} ciLinkOutBinary;

/** A kernel, made by _ciCreateKernelWithBinary() and released with
 * ciFreeLinkOut(), which also releases its binary record and its compile-out
 * list. The record itself comes from the C allocator. */
typedef struct ciLinkOut {
  uint32_t instrBufSize;            /**< Bytes of the instruction buffer. */
  void* instrBuf;                   /**< View of binary->instrBuf, not owned separately:
                                         never freed on its own. */
  uint32_t vpuStackSize;            /**< Stack bytes the device reserves for the VPU. */
  uint32_t localMemSize;            /**< Device memory bytes for the local data block,
                                         ".bss" and ".heap" together. */
  uint32_t vcuStackSize;            /**< Stack bytes the device reserves for the VCU. */
  uint32_t spuStackSize;            /**< Stack bytes the device reserves for the SPU. */
  uint32_t asyncCopy;               /**< 8 when the image's flags have
                                         CI_EXFB_HAS_ASYNC_COPY, else 0. */
  ciCompileOutList* compileOutList; /**< Owned list of one compile-out, whose
                                         one function, "kernel_entry", has a
                                         descriptor per kernel argument. */
  ciLinkOutBinary* binary;          /**< Owned memory images of the kernel. */
  uint64_t reserved;                /**< Always 0. */
} ciLinkOut;

/** Bytes of a link-out, returned by value by three accessors. */
typedef struct ciBuffer {
  const void* data; /**< View of a block owned by the link-out, valid until
                         ciFreeLinkOut(); never freed by the caller. */
  uint32_t size;    /**< Bytes at data. */
} ciBuffer;

/** What ciGetLinkOutInfo() reads from a link-out; the caller's memory. */
typedef struct ciLinkOutInfo {
  uint32_t instrBufSize; /**< The link-out's instrBufSize. */
  uint64_t reserved0;    /**< Set to 0. */
  uint64_t reserved1;    /**< Set to 0. */
  uint64_t reserved2;    /**< Set to 0. */
  uint32_t reserved3;    /**< Set to 0. */
  uint32_t vpuStackSize; /**< The link-out's vpuStackSize. */
  uint32_t localMemSize; /**< The link-out's localMemSize. */
  uint32_t vcuStackSize; /**< The link-out's vcuStackSize. */
  uint32_t spuStackSize; /**< The link-out's spuStackSize. */
  uint32_t asyncCopy;    /**< The link-out's asyncCopy. */
  uint64_t reserved4;    /**< Left as the caller set it. */
  uint64_t reserved5;    /**< The link-out's reserved (so 0). */
  uint64_t reserved6;    /**< Set to 0. */
  uint32_t reserved7;    /**< Set to 0. */
  uint64_t reserved8;    /**< Set to 0. */
  uint64_t reserved9;    /**< Set to 0. */
  uint64_t reserved10;   /**< Set to 0. */
} ciLinkOutInfo;

/** @} */

/* ---- Compiler life cycle (no compiling or linking in this build) -------- */
/** @addtogroup lifecycle
 * @{ */

/** Stores all ones into *compiler and returns 1; further arguments are
 * ignored. compiler must not be null. Writes nothing. */
int32_t ciParseOptionAndInitializeCompiler(ciCompiler* compiler, ...);
/** Stores all ones into *compiler and returns 1; further arguments are
 * ignored. compiler must not be null. Writes nothing. */
int32_t ciInitializeCompiler(ciCompiler* compiler, ...);
/** Stores 0 into *compiler. compiler must not be null. */
void ciFinalizeCompiler(ciCompiler* compiler);
/** Kernels come from device images: returns 0 and does nothing; every
 * argument is ignored and may be null. */
int32_t ciCompile(void* compiler, ...);
/** Returns 0 and does nothing; every argument is ignored and may be null. */
int32_t ciLink(void* compiler, ...);
/** Returns 0 and does nothing (prints nothing); every argument is ignored and
 * may be null. */
int32_t ciPrintInstrBuf(void* compiler, ...);

/** @} */

/* ---- Kernel creation ----------------------------------------------------- */
/** @addtogroup kernel
 * @{ */

/** Makes a kernel from the size bytes of a device image at image.
 *
 * Returns 1 with a new link-out in *linkOut, owned by the caller and released
 * with ciFreeLinkOut(); or 0 with *linkOut null when the image is refused (not
 * an ELF image the library reads, a stack-size section missing or not
 * decimal, a size that passes the 32-bit fields, an image of 4 GiB or more)
 * or an allocation fails. A null image, a size of 0 or a null linkOut returns
 * 0 and leaves *linkOut alone. The image is copied; the caller may release
 * it on return.
 *
 * Standard error: a refused stack-size text gives one line, "[C+I Error] SPU
 * stack size : " (or VCU, VPU), the section's bytes raw but for one final
 * line feed, which is left out (a NUL, any other line feed or an escape
 * sequence passes through, and a long text gives a line as long), then " is
 * not a decimal integer" or " is out of range" and a line feed. Nothing else
 * is written. */
int32_t _ciCreateKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut);

/** @} */

/* ---- Compile-out lists ---------------------------------------------------- */
/** @addtogroup compileouts
 * @{ */

/** A new list of count null elements (record and array zero-filled, from the
 * C allocator), owned by the caller and released with ciFreeCompileOutList();
 * null when an allocation fails. Its elements are set with ciSetCompileOut()
 * before it is saved: a list holding a null element is not saved. */
ciCompileOutList* ciNewCompileOutList(uint32_t count);
/** Releases the list *list holds: each element as by ciFreeCompileOut(), the
 * array and the record; then stores null into *list. list must not be null;
 * *list may be (nothing happens). The list must not belong to a link-out,
 * whose ciFreeLinkOut() releases it: releasing it here too frees it twice. */
void ciFreeCompileOutList(ciCompileOutList** list);
/** Releases the compile-out *compileOut holds and everything it owns (its
 * function list, the function array and each descriptor array), then stores
 * null into *compileOut. compileOut must not be null; *compileOut may be
 * (nothing happens). An element of a list is released with the list: freeing
 * it here as well (ciGetBinaryCompileOut()'s result, for one) frees it twice
 * unless the element is first set to null. */
void ciFreeCompileOut(ciCompileOut** compileOut);
/** The list's count; 0 when list is null. */
uint32_t ciGetCompileOutCount(const ciCompileOutList* list);
/** Element index of the list (a view: the list still owns it), or null when
 * index is not below the count. list must not be null. */
ciCompileOut* ciGetCompileOut(const ciCompileOutList* list, uint64_t index);
/** Stores compileOut into element index; the list then owns it and the
 * element replaced is not freed (the caller releases it, or it leaks).
 * When index is not below the count, nothing changes and the caller keeps
 * compileOut (and must release it). list must not be null; compileOut may be
 * null. */
void ciSetCompileOut(ciCompileOutList* list, uint64_t index, ciCompileOut* compileOut);
/** The first compile-out of the link-out's list: a view the link-out owns,
 * released with it by ciFreeLinkOut() (never with ciFreeCompileOut()). Null when
 * linkOut is null, has no list or its list is empty. */
ciCompileOut* ciGetBinaryCompileOut(const ciLinkOut* linkOut);
/** Fills *info from the compile-out's function list (funcCount 0 and funcs
 * null when it has none); every reserved field becomes 0. info and
 * compileOut must not be null. */
void ciGetCompileOutInfo(ciCompileOutInfo* info, const ciCompileOut* compileOut);
/** Fills *info from funcs[index] (a function array, such as the funcs of a
 * ciCompileOutInfo); the name is "kernel_entry" and every reserved field
 * becomes 0. info and funcs must not be null. index must be below the
 * array's count, which is not tested: past it, the read goes outside the
 * array. */
void ciGetFuncOutInfo(ciFuncOutInfo* info, const ciFuncOut* funcs, uint64_t index);
/** Sets info->type to argTypes[index] (a descriptor array, such as the
 * argTypes of a ciFuncOutInfo) and every other field to 0. info and argTypes
 * must not be null. index must be below the array's count, which is not
 * tested: past it, the read goes outside the array. */
void ciGetArgOutInfo(ciArgOutInfo* info, const uint64_t* argTypes, uint64_t index);

/** @} */

/* ---- Link-out records ---------------------------------------------------- */
/** @addtogroup linkouts
 * @{ */

/** Releases the link-out *linkOut holds and everything it owns: its
 * compile-out list (as by ciFreeCompileOutList()), the four blocks of its binary
 * record and that record; then stores null into *linkOut. Every view taken
 * from it (ciGetBinaryCompileOut(), ciGetLinkOutELFBin(), the ciBuffer results,
 * the info records' pointers) ends here; image handles from ciGetLinkOutELF()
 * do not. linkOut must not be null; *linkOut may be (nothing happens). */
void ciFreeLinkOut(ciLinkOut** linkOut);
/** A new handle over a private copy of the link-out's image, owned by the
 * caller and released with ciFreeLinkOutELF() (it may outlive the link-out);
 * each call gives a new handle. Null when the copy does not load again or an
 * allocation fails. linkOut must not be null. */
TOVUELF* ciGetLinkOutELF(const ciLinkOut* linkOut);
/** Releases the handle *elf holds, from ciGetLinkOutELF(), and stores null into
 * *elf. elf and *elf may be null (nothing happens). */
void ciFreeLinkOutELF(TOVUELF** elf);
/** The link-out's copy of the device image: a view valid until ciFreeLinkOut(),
 * never freed by the caller. linkOut must not be null. */
const void* ciGetLinkOutELFBin(const ciLinkOut* linkOut);
/** Bytes of the link-out's image copy. linkOut must not be null. */
uint32_t ciGetLinkOutELFSize(const ciLinkOut* linkOut);
/** The instruction buffer (a view valid until ciFreeLinkOut()) and its size.
 * linkOut must not be null. */
ciBuffer ciGetLinkOutInstrBuf(const ciLinkOut* linkOut);
/** The constant pool (a view valid until ciFreeLinkOut()) and its size.
 * linkOut must not be null. */
ciBuffer ciGetLinkOutConstPool(const ciLinkOut* linkOut);
/** The local data block (a view valid until ciFreeLinkOut()) and its size.
 * linkOut must not be null. */
ciBuffer ciGetLinkOutLocal(const ciLinkOut* linkOut);
/** Fills *info from the link-out: its sizes and asyncCopy, reserved5 from its
 * reserved field, reserved4 left as the caller set it, every other reserved
 * field 0. info and linkOut must not be null. */
void ciGetLinkOutInfo(ciLinkOutInfo* info, const ciLinkOut* linkOut);

/** @} */

/* ---- Argument sizes ------------------------------------------------------ */
/** @addtogroup queries
 * @{ */

/** The byte size of an argument from its type descriptor, read from bit 0
 * up to bit 45 (higher bits are not looked at). A size bit sets the element
 * size, replacing one set by a lower bit: 1 for bit 2 and CI_TYB_INT8, 2 for
 * CI_TYB_INT16 and bit 8, 4 for CI_TYB_INT32 and CI_TYB_FLOAT32, 8 for
 * CI_TYB_INT64. A vector bit multiplies the size so far: bits 22 to 26 by 2,
 * 4 (three elements occupy four), 4, 8 and 16. The lowest pointer or handle
 * bit gives the result, whatever the bits below it: 4 for CI_TYB_POINTER,
 * bits 15 to 18 and CI_TYB_H32, 8 for CI_TYB_J64. 0 when neither a size bit
 * nor a pointer or handle bit is set. The library's own descriptors use only
 * the CI_TYB_ bits. */
uint32_t ciGetTySize(uint64_t typeDescriptor);

/** @} */

/* ---- Binary version and executable-information flags -------------------- */
/** @addtogroup queries
 * @{ */

/** The binary version of the image at image (size bytes, read in place during
 * the call only): 0 (unknown, also for an image that does not load), 1 or 2.
 * image may be null only with a size of 0 (result 0); a null image with
 * another size is not tested and is an invalid read. The query builds none of
 * the image's debug records and allocates nothing when the section table has
 * at most 64 entries, so a shortage of memory leaves its answer as it is; a
 * larger table takes one allocation, and the answer is 0 without it. */
int32_t _ciGetBinaryVersion(const void* image, size_t size);
/** The image's flag word (CI_EXFB_ bits), or all ones when it carries no
 * information or does not load; the image is read in place during the call
 * only. image may be null only with a size of 0 (all ones); a null image with
 * another size is not tested and is an invalid read. Memory as for
 * _ciGetBinaryVersion(): none for a section table of at most 64 entries, one
 * allocation for a larger one, and all ones without it. */
ciExeInfoFlag _ciGetExeInfo(const void* image, size_t size);
/** Describes a flag word on standard output: "[C+I] ciExeInfoFlag is " and
 * the word in hexadecimal, a "[C+I] Found Unknown Exe Info: " line when bit
 * 63 is set, then a "[C+I] Found CI_EXFB_..." line for each named flag set,
 * each line ending in a line feed. The flag lines come in the byte order of
 * the names, not in bit order: CI_EXFB_TOVU30 (bit 8) and CI_EXFB_TOVU31
 * (bit 10) before CI_EXFB_USE_OSG_BUFFER (bit 7), which comes last. The
 * report goes through std::cout in one write, formatted with the host's
 * settings of that stream (a width set before the call pads the first
 * insertion and is then used up), its numbers in the classic locale, never
 * grouped. Nothing is returned and nothing can fail. See
 * @ref mainpage_output for whose std::cout that is, and @ref mainpage_threads
 * for the first call under a thread checker. */
void _ciPrintExeInfo(ciExeInfoFlag flags);

/** @} */

/* ---- Streams --------------------------------------------------------------- */
/** @addtogroup streams
 * @{ */

/** A read stream over the size bytes at data, which must stay valid and
 * unchanged until the stream is freed (they are read in place, not copied);
 * owned by the caller and released with ciFreeReadWriteStream(). data may be
 * null: the stream then has nothing to read. Null when the stream cannot be
 * allocated. */
ciReadWriteStream* ciCreateReadStream(const void* data, uint32_t size);
/** An empty write stream whose flush allocates with allocFn (malloc when
 * allocFn is null); owned by the caller and released with
 * ciFreeReadWriteStream(). Null when the stream cannot be allocated. */
ciReadWriteStream* ciCreateWriteStream(ciMallocFn allocFn);
/** A new copy of everything written to the stream, allocated with the
 * stream's allocFn and owned by the caller, who releases it with that
 * function's partner (free for the default malloc); its size goes into *size.
 * The stream keeps its bytes. Null, with *size left alone, when nothing was
 * written, the copy cannot be allocated, stream is a read stream or stream is
 * null. size must not be null. */
void* ciFlushWriteStream(ciReadWriteStream* stream, uint32_t* size);
/** Releases a stream; null does nothing. A read stream's restored lists and a
 * write stream's flushed copies outlive it. */
void ciFreeReadWriteStream(ciReadWriteStream* stream);

/** Saves list into a write stream or restores it from a read stream; every
 * compile-out transferred gets newValue as its value. Returns the bytes
 * transferred, or 0 on failure. A null stream or list returns 0 and changes
 * nothing.
 *
 * Save: appends the list and returns the bytes appended; the stream holds
 * each compile-out's value from before the call. A list that is not well
 * formed (a null element, or a null array whose count is not 0: the list's,
 * a function list's funcs or a function's argTypes), a stream that would pass
 * 4294967295 bytes or one that cannot grow returns 0 and leaves the stream as
 * it was before the call (its length, and the bytes a later flush hands
 * out); the compile-outs before the one where the save stopped already hold
 * newValue.
 *
 * Restore: reads the next list from the stream into *list. It overwrites
 * list's count and array without releasing what they held, so list should
 * be empty (a list from ciNewCompileOutList(0)), or what it held leaks. On
 * success every block of the restored list comes from the C allocator and the
 * list is released with ciFreeCompileOutList(); it outlives the stream. A
 * truncated or malformed stream or a failed allocation restores nothing:
 * *list has count 0 and a null array, the result is 0 and nothing leaks. The
 * stream then stands part way through that list: after a malformed item it
 * transfers nothing more, after a failed allocation a further restore reads
 * from where the failed one stopped. Lists saved one after another in one
 * stream are restored in that order. Writes nothing on standard output or
 * error.
 *
 * Addresses: a saved list carries the saving process's addresses as raw
 * 8-byte values, those of the list's array of compile-out pointers and those
 * that each compile-out, function list and function holds (funcList, funcs,
 * argTypes); the alignment bytes of the function-list and function records
 * are written as zero. So two saves of one list in two runs differ in
 * those bytes, and the bytes show where the saving process's heap lay. A
 * restore never uses them: each address read is replaced by the block the
 * restore allocates for what it pointed to, or by null where the stream has
 * an empty item, before anything follows it; the restored list shares no
 * memory with the saved one, and a stream restores in any process. Compare
 * restored lists, not saved bytes. */
uint32_t ciSerializeCompileOutList(ciReadWriteStream* stream, uint64_t newValue,
                                   ciCompileOutList* list);

/** @} */

/* ---- Function-pointer types for hosts that load with dlopen -------------- */
/** @addtogroup pfn
 * @{ */

/** Type of ciParseOptionAndInitializeCompiler(). */
typedef int32_t (*PFN_ciParseOptionAndInitializeCompiler)(ciCompiler* compiler, ...);
/** Type of ciInitializeCompiler(). */
typedef int32_t (*PFN_ciInitializeCompiler)(ciCompiler* compiler, ...);
/** Type of ciFinalizeCompiler(). */
typedef void (*PFN_ciFinalizeCompiler)(ciCompiler* compiler);
/** Type of ciCompile(). */
typedef int32_t (*PFN_ciCompile)(void* compiler, ...);
/** Type of ciLink(). */
typedef int32_t (*PFN_ciLink)(void* compiler, ...);
/** Type of ciPrintInstrBuf(). */
typedef int32_t (*PFN_ciPrintInstrBuf)(void* compiler, ...);
/** Type of _ciCreateKernelWithBinary(). */
typedef int32_t (*PFN_ciCreateKernelWithBinary)(const void* image, uint64_t size,
                                                ciLinkOut** linkOut);
/** Type of ciNewCompileOutList(). */
typedef ciCompileOutList* (*PFN_ciNewCompileOutList)(uint32_t count);
/** Type of ciFreeCompileOutList(). */
typedef void (*PFN_ciFreeCompileOutList)(ciCompileOutList** list);
/** Type of ciFreeCompileOut(). */
typedef void (*PFN_ciFreeCompileOut)(ciCompileOut** compileOut);
/** Type of ciGetCompileOutCount(). */
typedef uint32_t (*PFN_ciGetCompileOutCount)(const ciCompileOutList* list);
/** Type of ciGetCompileOut(). */
typedef ciCompileOut* (*PFN_ciGetCompileOut)(const ciCompileOutList* list, uint64_t index);
/** Type of ciSetCompileOut(). */
typedef void (*PFN_ciSetCompileOut)(ciCompileOutList* list, uint64_t index,
                                    ciCompileOut* compileOut);
/** Type of ciGetBinaryCompileOut(). */
typedef ciCompileOut* (*PFN_ciGetBinaryCompileOut)(const ciLinkOut* linkOut);
/** Type of ciGetCompileOutInfo(). */
typedef void (*PFN_ciGetCompileOutInfo)(ciCompileOutInfo* info, const ciCompileOut* compileOut);
/** Type of ciGetFuncOutInfo(). */
typedef void (*PFN_ciGetFuncOutInfo)(ciFuncOutInfo* info, const ciFuncOut* funcs, uint64_t index);
/** Type of ciGetArgOutInfo(). */
typedef void (*PFN_ciGetArgOutInfo)(ciArgOutInfo* info, const uint64_t* argTypes, uint64_t index);
/** Type of ciFreeLinkOut(). */
typedef void (*PFN_ciFreeLinkOut)(ciLinkOut** linkOut);
/** Type of ciGetLinkOutELF(). */
typedef TOVUELF* (*PFN_ciGetLinkOutELF)(const ciLinkOut* linkOut);
/** Type of ciFreeLinkOutELF(). */
typedef void (*PFN_ciFreeLinkOutELF)(TOVUELF** elf);
/** Type of ciGetLinkOutELFBin(). */
typedef const void* (*PFN_ciGetLinkOutELFBin)(const ciLinkOut* linkOut);
/** Type of ciGetLinkOutELFSize(). */
typedef uint32_t (*PFN_ciGetLinkOutELFSize)(const ciLinkOut* linkOut);
/** Type of ciGetLinkOutInstrBuf(). */
typedef ciBuffer (*PFN_ciGetLinkOutInstrBuf)(const ciLinkOut* linkOut);
/** Type of ciGetLinkOutConstPool(). */
typedef ciBuffer (*PFN_ciGetLinkOutConstPool)(const ciLinkOut* linkOut);
/** Type of ciGetLinkOutLocal(). */
typedef ciBuffer (*PFN_ciGetLinkOutLocal)(const ciLinkOut* linkOut);
/** Type of ciGetLinkOutInfo(). */
typedef void (*PFN_ciGetLinkOutInfo)(ciLinkOutInfo* info, const ciLinkOut* linkOut);
/** Type of ciGetTySize(). */
typedef uint32_t (*PFN_ciGetTySize)(uint64_t typeDescriptor);
/** Type of _ciGetBinaryVersion(). */
typedef int32_t (*PFN_ciGetBinaryVersion)(const void* image, size_t size);
/** Type of _ciGetExeInfo(). */
typedef ciExeInfoFlag (*PFN_ciGetExeInfo)(const void* image, size_t size);
/** Type of _ciPrintExeInfo(). */
typedef void (*PFN_ciPrintExeInfo)(ciExeInfoFlag flags);
/** Type of ciCreateReadStream(). */
typedef ciReadWriteStream* (*PFN_ciCreateReadStream)(const void* data, uint32_t size);
/** Type of ciCreateWriteStream(). */
typedef ciReadWriteStream* (*PFN_ciCreateWriteStream)(ciMallocFn allocFn);
/** Type of ciFlushWriteStream(). */
typedef void* (*PFN_ciFlushWriteStream)(ciReadWriteStream* stream, uint32_t* size);
/** Type of ciFreeReadWriteStream(). */
typedef void (*PFN_ciFreeReadWriteStream)(ciReadWriteStream* stream);
/** Type of ciSerializeCompileOutList(). */
typedef uint32_t (*PFN_ciSerializeCompileOutList)(ciReadWriteStream* stream, uint64_t newValue,
                                                  ciCompileOutList* list);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* TOVU_CI_COMPILER_H */
