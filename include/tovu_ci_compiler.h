/*
 * Public interface of libtovu_cic_ci_compiler_31.zab.so, the compiler
 * interface ("C+I") through which a host runtime turns prebuilt TOVU device
 * images into kernels it can load onto the device.
 *
 * Plain C (C11 and C++17). Every record uses natural alignment on a 64-bit
 * target; hosts may read fields directly, the accessors are the usual way.
 * Every record handed out belongs to the caller until it is passed to the
 * matching free function. No function keeps state between calls.
 */
#ifndef TOVU_CI_COMPILER_H
#define TOVU_CI_COMPILER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Opaque handles ---------------------------------------------------- */

/* A loaded device image. Handles from ciGetLinkOutELF are released with
 * ciFreeLinkOutELF. */
typedef struct TOVUELF TOVUELF;

/* A read or write stream for saving and restoring compile-out lists. */
typedef struct ciReadWriteStream ciReadWriteStream;

/* The host's compiler handle: a word the life-cycle functions write. */
typedef uint64_t ciCompiler;

/* Allocation function of a read stream, shaped like calloc. */
typedef void* (*ciCallocFn)(size_t count, size_t size);
/* Allocation function of a write stream's flush, shaped like malloc. */
typedef void* (*ciMallocFn)(size_t size);

/* ---- Argument type descriptor bits -------------------------------------- */

#define CI_TYB_UNSIGNED UINT64_C(0x1)
#define CI_TYB_INT8 UINT64_C(0x8)
#define CI_TYB_INT16 UINT64_C(0x10)
#define CI_TYB_INT32 UINT64_C(0x20)
#define CI_TYB_INT64 UINT64_C(0x40)
#define CI_TYB_FLOAT32 UINT64_C(0x80)
#define CI_TYB_POINTER UINT64_C(0x400)
#define CI_TYB_VALUE UINT64_C(0x800)
#define CI_TYB_UNRECOGNISED UINT64_C(0x4000000000)
#define CI_TYB_H32 UINT64_C(0x8000000000)
#define CI_TYB_J64 UINT64_C(0x200000000000)

/* ---- Executable-information flags ---------------------------------------- */

typedef uint64_t ciExeInfoFlag;

#define CI_EXFB_G UINT64_C(0x1)
#define CI_EXFB_HAS_ASYNC_COPY UINT64_C(0x2)
#define CI_EXFB_HAS_EDMA UINT64_C(0x4)
#define CI_EXFB_HAS_HSE_SET_WAIT UINT64_C(0x8)
#define CI_EXFB_HAS_HSE_WAIT UINT64_C(0x10)
#define CI_EXFB_HAS_HSE_WAKE UINT64_C(0x20)
#define CI_EXFB_TOVU25 UINT64_C(0x40)
#define CI_EXFB_USE_OSG_BUFFER UINT64_C(0x80)
#define CI_EXFB_TOVU30 UINT64_C(0x100)
#define CI_EXFB_TOVU31 UINT64_C(0x400)
/* Set in the all-ones word that stands for missing information. */
#define CI_EXFB_UNKNOWN UINT64_C(0x8000000000000000)

/* ---- Compile-out records ------------------------------------------------- */

typedef struct ciFuncOut {
  uint32_t argCount;
  uint64_t* argTypes; /* argCount descriptors */
} ciFuncOut;

typedef struct ciFuncOutList {
  uint32_t count;
  ciFuncOut* funcs; /* count records, inline */
} ciFuncOutList;

typedef struct ciCompileOut {
  uint64_t value;
  ciFuncOutList* funcList; /* null when there are no functions */
} ciCompileOut;

typedef struct ciCompileOutList {
  uint32_t count;
  ciCompileOut** compileOuts; /* count pointers; an element may be null */
} ciCompileOutList;

typedef struct ciCompileOutInfo {
  uint32_t funcCount;
  const ciFuncOut* funcs;
  uint32_t reserved0;
  uint64_t reserved1;
  uint64_t reserved2;
  uint64_t reserved3;
  uint64_t reserved4;
  uint64_t reserved5;
  uint64_t reserved6;
} ciCompileOutInfo;

typedef struct ciFuncOutInfo {
  const char* name; /* always "kernel_entry" */
  uint64_t reserved0;
  uint32_t reserved1;
  uint32_t argCount;
  const uint64_t* argTypes;
} ciFuncOutInfo;

typedef struct ciArgOutInfo {
  uint64_t reserved0;
  uint64_t reserved1;
  uint64_t type;
  uint64_t reserved2;
  uint64_t reserved3;
} ciArgOutInfo;

/* ---- Link-out records ---------------------------------------------------- */

typedef struct ciLinkOutBinary {
  void* elfBin;
  void* constPool;
  void* local;
  void* instrBuf;
  uint32_t elfSize;
  uint32_t constPoolSize;
  uint32_t localSize;
  uint32_t reserved;
  uint32_t instrBufSize;
} ciLinkOutBinary;

typedef struct ciLinkOut {
  uint32_t instrBufSize;
  void* instrBuf; /* view of binary->instrBuf, not owned separately */
  uint32_t vpuStackSize;
  uint32_t localMemSize;
  uint32_t vcuStackSize;
  uint32_t spuStackSize;
  uint32_t asyncCopy;
  ciCompileOutList* compileOutList;
  ciLinkOutBinary* binary;
  uint64_t reserved;
} ciLinkOut;

typedef struct ciBuffer {
  const void* data;
  uint32_t size;
} ciBuffer;

typedef struct ciLinkOutInfo {
  uint32_t instrBufSize;
  uint64_t reserved0;
  uint64_t reserved1;
  uint64_t reserved2;
  uint32_t reserved3;
  uint32_t vpuStackSize;
  uint32_t localMemSize;
  uint32_t vcuStackSize;
  uint32_t spuStackSize;
  uint32_t asyncCopy;
  uint64_t reserved4; /* left as the caller set it */
  uint64_t reserved5;
  uint64_t reserved6;
  uint32_t reserved7;
  uint64_t reserved8;
  uint64_t reserved9;
  uint64_t reserved10;
} ciLinkOutInfo;

/* ---- Compiler life cycle (no compiling or linking in this build) -------- */

/* Store all ones into *compiler and return 1; further arguments are ignored. */
int32_t ciParseOptionAndInitializeCompiler(ciCompiler* compiler, ...);
int32_t ciInitializeCompiler(ciCompiler* compiler, ...);
/* Store 0 into *compiler. */
void ciFinalizeCompiler(ciCompiler* compiler);
/* Kernels come from device images; these return 0 and do nothing. */
int32_t ciCompile(void* compiler, ...);
int32_t ciLink(void* compiler, ...);
int32_t ciPrintInstrBuf(void* compiler, ...);

/* ---- Kernel creation ----------------------------------------------------- */

/* 1 with a new link-out in *linkOut, or 0 with *linkOut null. A null image,
 * a size of 0 or a null linkOut returns 0 and leaves *linkOut alone. */
int32_t _ciCreateKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut);

/* ---- Compile-out lists ---------------------------------------------------- */

/* A list of count null elements, or null when allocation fails. */
ciCompileOutList* ciNewCompileOutList(uint32_t count);
void ciFreeCompileOutList(ciCompileOutList** list);
void ciFreeCompileOut(ciCompileOut** compileOut);
uint32_t ciGetCompileOutCount(const ciCompileOutList* list);
ciCompileOut* ciGetCompileOut(const ciCompileOutList* list, uint64_t index);
/* The list takes ownership of compileOut; the element replaced is not freed. */
void ciSetCompileOut(ciCompileOutList* list, uint64_t index, ciCompileOut* compileOut);
ciCompileOut* ciGetBinaryCompileOut(const ciLinkOut* linkOut);
void ciGetCompileOutInfo(ciCompileOutInfo* info, const ciCompileOut* compileOut);
void ciGetFuncOutInfo(ciFuncOutInfo* info, const ciFuncOut* funcs, uint64_t index);
void ciGetArgOutInfo(ciArgOutInfo* info, const uint64_t* argTypes, uint64_t index);

/* ---- Link-out records ---------------------------------------------------- */

void ciFreeLinkOut(ciLinkOut** linkOut);
/* A new handle over the link-out's image copy, or null; release it with
 * ciFreeLinkOutELF. */
TOVUELF* ciGetLinkOutELF(const ciLinkOut* linkOut);
/* Release a handle from ciGetLinkOutELF and store null through elf. */
void ciFreeLinkOutELF(TOVUELF** elf);
const void* ciGetLinkOutELFBin(const ciLinkOut* linkOut);
uint32_t ciGetLinkOutELFSize(const ciLinkOut* linkOut);
ciBuffer ciGetLinkOutInstrBuf(const ciLinkOut* linkOut);
ciBuffer ciGetLinkOutConstPool(const ciLinkOut* linkOut);
ciBuffer ciGetLinkOutLocal(const ciLinkOut* linkOut);
void ciGetLinkOutInfo(ciLinkOutInfo* info, const ciLinkOut* linkOut);

/* ---- Argument sizes ------------------------------------------------------ */

uint32_t ciGetTySize(uint64_t typeDescriptor);

/* ---- Binary version and executable-information flags -------------------- */

/* 0 (unknown), 1 or 2. */
int32_t _ciGetBinaryVersion(const void* image, size_t size);
/* The flag word, or all ones when the image carries no information. */
ciExeInfoFlag _ciGetExeInfo(const void* image, size_t size);
/* Describe a flag word on standard output. */
void _ciPrintExeInfo(ciExeInfoFlag flags);

/* ---- Streams --------------------------------------------------------------- */

/* A read stream over the caller's bytes, which must stay valid and unchanged
 * until the stream is freed; null when the stream cannot be allocated. */
ciReadWriteStream* ciCreateReadStream(const void* data, uint32_t size);
/* An empty write stream whose flush allocates with allocFn (malloc if null);
 * null when the stream cannot be allocated. */
ciReadWriteStream* ciCreateWriteStream(ciMallocFn allocFn);
/* A new copy of everything written, its size in *size; null (and *size left
 * alone) when nothing was written, on allocation failure or on a read
 * stream. */
void* ciFlushWriteStream(ciReadWriteStream* stream, uint32_t* size);
void ciFreeReadWriteStream(ciReadWriteStream* stream);

/* Save list into a write stream or restore it from a read stream; every
 * compile-out's value becomes newValue. Returns the bytes transferred. */
uint32_t ciSerializeCompileOutList(ciReadWriteStream* stream, uint64_t newValue,
                                   ciCompileOutList* list);

#ifdef __cplusplus
}
#endif

#endif /* TOVU_CI_COMPILER_H */
