/* A complete host: it loads the library with dlopen,
 * creates a kernel from a device image, reads every result, saves the
 * kernel's compile-out list, restores it and releases everything.
 *   example_host LIBRARY IMAGE
 * C11, with the GNU extensions of dlfcn.h for dlvsym. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tovu_ci_compiler.h"

/* The library's functions this host calls. */
typedef struct Library {
  void* handle;
  PFN_ciCreateKernelWithBinary createKernel;
  PFN_ciFreeLinkOut freeLinkOut;
  PFN_ciGetLinkOutInfo getLinkOutInfo;
  PFN_ciGetLinkOutInstrBuf getInstrBuf;
  PFN_ciGetLinkOutConstPool getConstPool;
  PFN_ciGetLinkOutLocal getLocal;
  PFN_ciGetLinkOutELFSize getElfSize;
  PFN_ciGetLinkOutELF getElf;
  PFN_ciFreeLinkOutELF freeElf;
  PFN_ciGetBinaryCompileOut getBinaryCompileOut;
  PFN_ciGetCompileOutInfo getCompileOutInfo;
  PFN_ciGetFuncOutInfo getFuncOutInfo;
  PFN_ciGetArgOutInfo getArgOutInfo;
  PFN_ciGetTySize getTySize;
  PFN_ciGetBinaryVersion getBinaryVersion;
  PFN_ciGetExeInfo getExeInfo;
  PFN_ciNewCompileOutList newList;
  PFN_ciGetCompileOutCount getCount;
  PFN_ciGetCompileOut getCompileOut;
  PFN_ciFreeCompileOutList freeList;
  PFN_ciCreateWriteStream createWriteStream;
  PFN_ciCreateReadStream createReadStream;
  PFN_ciFlushWriteStream flush;
  PFN_ciFreeReadWriteStream freeStream;
  PFN_ciSerializeCompileOutList serialize;
} Library;

/* Stores the function name of the library's version node into *function
 * (a function pointer of size bytes); 0 when the library has none. The copy
 * through memcpy is how POSIX lets a data pointer become a function pointer. */
static int resolve(void* handle, const char* name, void* function, size_t size) {
  void* symbol = dlvsym(handle, name, TOVU_CI_VERSION_NODE);
  if (symbol == NULL) {
    fprintf(stderr, "host: %s not found under %s\n", name, TOVU_CI_VERSION_NODE);
    return 0;
  }
  memcpy(function, &symbol, size);
  return 1;
}

#define RESOLVE(field, name) resolve(lib->handle, name, &lib->field, sizeof lib->field)

static int openLibrary(Library* lib, const char* path) {
  lib->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib->handle == NULL) {
    fprintf(stderr, "host: %s\n", dlerror());
    return 0;
  }
  return RESOLVE(createKernel, "_ciCreateKernelWithBinary") &&
         RESOLVE(freeLinkOut, "ciFreeLinkOut") && RESOLVE(getLinkOutInfo, "ciGetLinkOutInfo") &&
         RESOLVE(getInstrBuf, "ciGetLinkOutInstrBuf") &&
         RESOLVE(getConstPool, "ciGetLinkOutConstPool") && RESOLVE(getLocal, "ciGetLinkOutLocal") &&
         RESOLVE(getElfSize, "ciGetLinkOutELFSize") && RESOLVE(getElf, "ciGetLinkOutELF") &&
         RESOLVE(freeElf, "ciFreeLinkOutELF") &&
         RESOLVE(getBinaryCompileOut, "ciGetBinaryCompileOut") &&
         RESOLVE(getCompileOutInfo, "ciGetCompileOutInfo") &&
         RESOLVE(getFuncOutInfo, "ciGetFuncOutInfo") && RESOLVE(getArgOutInfo, "ciGetArgOutInfo") &&
         RESOLVE(getTySize, "ciGetTySize") && RESOLVE(getBinaryVersion, "_ciGetBinaryVersion") &&
         RESOLVE(getExeInfo, "_ciGetExeInfo") && RESOLVE(newList, "ciNewCompileOutList") &&
         RESOLVE(getCount, "ciGetCompileOutCount") && RESOLVE(getCompileOut, "ciGetCompileOut") &&
         RESOLVE(freeList, "ciFreeCompileOutList") &&
         RESOLVE(createWriteStream, "ciCreateWriteStream") &&
         RESOLVE(createReadStream, "ciCreateReadStream") && RESOLVE(flush, "ciFlushWriteStream") &&
         RESOLVE(freeStream, "ciFreeReadWriteStream") &&
         RESOLVE(serialize, "ciSerializeCompileOutList");
}

/* The whole file at path, from malloc, its size in *size; null on failure. */
static void* readFile(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  void* bytes = NULL;
  long length = 0;
  if (file == NULL) {
    return NULL;
  }
  if (fseek(file, 0, SEEK_END) == 0 && (length = ftell(file)) > 0 &&
      fseek(file, 0, SEEK_SET) == 0) {
    bytes = malloc((size_t)length);
    if (bytes != NULL && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
      free(bytes);
      bytes = NULL;
    }
  }
  fclose(file);
  *size = (size_t)length;
  return bytes;
}

/* Prints the functions and arguments of one compile-out. */
static void printCompileOut(const Library* lib, const ciCompileOut* compileOut) {
  ciCompileOutInfo info;
  uint32_t f;
  lib->getCompileOutInfo(&info, compileOut);
  printf("compile-out: value %" PRIu64 ", %" PRIu32 " function(s)\n", compileOut->value,
         info.funcCount);
  for (f = 0; f < info.funcCount; ++f) {
    ciFuncOutInfo func;
    uint32_t a;
    lib->getFuncOutInfo(&func, info.funcs, f);
    printf("  %s: %" PRIu32 " argument(s)\n", func.name, func.argCount);
    for (a = 0; a < func.argCount; ++a) {
      ciArgOutInfo arg;
      lib->getArgOutInfo(&arg, func.argTypes, a);
      printf("    argument %" PRIu32 ": type 0x%" PRIx64 ", %" PRIu32 " bytes\n", a, arg.type,
             lib->getTySize(arg.type));
    }
  }
}

/* Prints what the link-out holds: sizes, buffers and its compile-out. */
static int printLinkOut(const Library* lib, const ciLinkOut* linkOut) {
  ciLinkOutInfo info = {0};
  ciBuffer instrBuf = lib->getInstrBuf(linkOut);
  ciBuffer constPool = lib->getConstPool(linkOut);
  ciBuffer local = lib->getLocal(linkOut);
  TOVUELF* elf = lib->getElf(linkOut);
  const ciCompileOut* compileOut = lib->getBinaryCompileOut(linkOut);
  lib->getLinkOutInfo(&info, linkOut);
  printf("stacks: SPU %" PRIu32 ", VCU %" PRIu32 ", VPU %" PRIu32 " bytes\n", info.spuStackSize,
         info.vcuStackSize, info.vpuStackSize);
  printf("local memory %" PRIu32 " bytes, async copy %" PRIu32 "\n", info.localMemSize,
         info.asyncCopy);
  printf("instructions %" PRIu32 ", constants %" PRIu32 ", local block %" PRIu32
         ", image copy %" PRIu32 " bytes\n",
         instrBuf.size, constPool.size, local.size, lib->getElfSize(linkOut));
  /* The image handle is the host's: it is released on its own. */
  printf("image handle: %s\n", elf != NULL ? "loaded" : "none");
  lib->freeElf(&elf);
  if (compileOut == NULL) {
    return 0;
  }
  printCompileOut(lib, compileOut);
  return 1;
}

/* Saves list into a new write stream and restores it from the flushed bytes
 * into a list of the host's; returns 1 when the restored list reads back. */
static int saveAndRestore(const Library* lib, ciCompileOutList* list) {
  ciReadWriteStream* writer = lib->createWriteStream(NULL); /* flush uses malloc */
  ciReadWriteStream* reader = NULL;
  ciCompileOutList* restored = NULL;
  void* bytes = NULL;
  uint32_t size = 0;
  int ok = 0;
  if (writer != NULL && lib->serialize(writer, 7, list) != 0) {
    bytes = lib->flush(writer, &size);
  }
  lib->freeStream(writer);
  if (bytes == NULL) {
    return 0;
  }
  printf("saved list: %" PRIu32 " bytes\n", size);
  reader = lib->createReadStream(bytes, size);
  restored = lib->newList(0); /* an empty list: a restore overwrites it */
  if (reader != NULL && restored != NULL && lib->serialize(reader, 9, restored) == size &&
      lib->getCount(restored) == lib->getCount(list)) {
    printf("restored list: %" PRIu32 " compile-out(s)\n", lib->getCount(restored));
    printCompileOut(lib, lib->getCompileOut(restored, 0));
    ok = 1;
  }
  lib->freeList(&restored);
  lib->freeStream(reader);
  free(bytes); /* the partner of the stream's malloc */
  return ok;
}

int main(int argc, char** argv) {
  Library lib = {0};
  ciLinkOut* linkOut = NULL;
  void* image = NULL;
  size_t imageSize = 0;
  int ok = 0;
  if (argc != 3) {
    fprintf(stderr, "usage: %s LIBRARY IMAGE\n", argv[0]);
    return 2;
  }
  if (openLibrary(&lib, argv[1]) && (image = readFile(argv[2], &imageSize)) != NULL) {
    printf("binary version %" PRId32 ", flags 0x%" PRIx64 "\n",
           lib.getBinaryVersion(image, imageSize), lib.getExeInfo(image, imageSize));
    if (lib.createKernel(image, imageSize, &linkOut) == 1) {
      /* The link-out holds its own copy of the image. */
      free(image);
      image = NULL;
      ok = printLinkOut(&lib, linkOut) && saveAndRestore(&lib, linkOut->compileOutList);
      /* Frees the link-out's compile-out list too. */
      lib.freeLinkOut(&linkOut);
    }
  }
  free(image);
  if (lib.handle != NULL) {
    dlclose(lib.handle);
  }
  puts(ok ? "host: done" : "host: failed");
  return ok ? 0 : 1;
}
