// Compile-out lists and their info records.
//
// Every block of a list (the list record, its pointer array, each
// compile-out, each function-list record, each function array and each
// descriptor array) comes from the C allocator, whoever made the list: kernel
// creation and a stream restore alike. One release path therefore frees
// lists from either source.
#include <cstdlib>

#include "api/ci_export.h"
#include "tovu_ci_compiler.h"

namespace {
constexpr const char* kKernelEntryName = "kernel_entry";
}  // namespace

CI_EXPORT ciCompileOutList* ciNewCompileOutList(uint32_t count) {
  // Zero-filled, the alignment bytes after the count included, so that no
  // old heap content lies in a record the library hands out.
  auto* list = static_cast<ciCompileOutList*>(std::calloc(1, sizeof(ciCompileOutList)));
  if (list == nullptr) {
    return nullptr;
  }
  list->count = count;
  if (count != 0) {
    // Zero-filled, so a list released before the host has set every element
    // holds nulls rather than garbage.
    list->compileOuts = static_cast<ciCompileOut**>(std::calloc(count, sizeof(ciCompileOut*)));
    if (list->compileOuts == nullptr) {
      std::free(list);
      return nullptr;
    }
  }
  return list;
}

CI_EXPORT void ciFreeCompileOut(ciCompileOut** compileOut) {
  ciCompileOut* held = *compileOut;
  if (held == nullptr) {
    return;
  }
  if (ciFuncOutList* funcList = held->funcList; funcList != nullptr) {
    for (uint32_t i = 0; i < funcList->count && funcList->funcs != nullptr; ++i) {
      std::free(funcList->funcs[i].argTypes);
      funcList->funcs[i].argTypes = nullptr;
    }
    std::free(funcList->funcs);
    funcList->funcs = nullptr;
    std::free(funcList);
    held->funcList = nullptr;
  }
  std::free(held);
  *compileOut = nullptr;
}

CI_EXPORT void ciFreeCompileOutList(ciCompileOutList** list) {
  ciCompileOutList* held = *list;
  if (held == nullptr) {
    return;
  }
  for (uint32_t i = 0; i < held->count && held->compileOuts != nullptr; ++i) {
    ciFreeCompileOut(&held->compileOuts[i]);
  }
  std::free(held->compileOuts);
  std::free(held);
  *list = nullptr;
}

CI_EXPORT uint32_t ciGetCompileOutCount(const ciCompileOutList* list) {
  return list == nullptr ? 0 : list->count;
}

CI_EXPORT ciCompileOut* ciGetCompileOut(const ciCompileOutList* list, uint64_t index) {
  if (index >= list->count) {
    return nullptr;
  }
  return list->compileOuts[index];
}

CI_EXPORT void ciSetCompileOut(ciCompileOutList* list, uint64_t index, ciCompileOut* compileOut) {
  if (index < list->count) {
    list->compileOuts[index] = compileOut;
  }
}

CI_EXPORT ciCompileOut* ciGetBinaryCompileOut(const ciLinkOut* linkOut) {
  if (linkOut == nullptr) {
    return nullptr;
  }
  const ciCompileOutList* list = linkOut->compileOutList;
  if (list == nullptr || list->compileOuts == nullptr || list->count == 0) {
    return nullptr;
  }
  return list->compileOuts[0];
}

CI_EXPORT void ciGetCompileOutInfo(ciCompileOutInfo* info, const ciCompileOut* compileOut) {
  *info = ciCompileOutInfo{};
  if (const ciFuncOutList* funcList = compileOut->funcList; funcList != nullptr) {
    info->funcCount = funcList->count;
    info->funcs = funcList->funcs;
  }
}

CI_EXPORT void ciGetFuncOutInfo(ciFuncOutInfo* info, const ciFuncOut* funcs, uint64_t index) {
  *info = ciFuncOutInfo{};
  info->name = kKernelEntryName;
  info->argCount = funcs[index].argCount;
  info->argTypes = funcs[index].argTypes;
}

CI_EXPORT void ciGetArgOutInfo(ciArgOutInfo* info, const uint64_t* argTypes, uint64_t index) {
  *info = ciArgOutInfo{};
  info->type = argTypes[index];
}
