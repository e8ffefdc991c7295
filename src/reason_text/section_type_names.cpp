#include "reason_text/section_type_names.h"

#include <array>

#include "reason_text/reason_text.h"

namespace tovu_reason {
namespace {

struct TypeName {
  uint32_t type;
  const char* name;
};

// The types readelf names whatever the machine (version 2.40).
constexpr std::array<TypeName, 29> kTypeNames = {{
    {0x0, "NULL"},
    {0x1, "PROGBITS"},
    {0x2, "SYMTAB"},
    {0x3, "STRTAB"},
    {0x4, "RELA"},
    {0x5, "HASH"},
    {0x6, "DYNAMIC"},
    {0x7, "NOTE"},
    {0x8, "NOBITS"},
    {0x9, "REL"},
    {0xa, "SHLIB"},
    {0xb, "DYNSYM"},
    {0xe, "INIT_ARRAY"},
    {0xf, "FINI_ARRAY"},
    {0x10, "PREINIT_ARRAY"},
    {0x11, "GROUP"},
    {0x12, "SYMTAB SECTION INDICES"},
    {0x13, "RELR"},
    {0x6fff4700, "GNU_INCREMENTAL_INPUTS"},
    // 0x6ffffff0 and 0x6ffffffc: older numbers of the version tables, which
    // readelf names as well.
    {0x6ffffff0, "VERSYM"},
    {0x6ffffff5, "GNU_ATTRIBUTES"},
    {0x6ffffff6, "GNU_HASH"},
    {0x6ffffff7, "GNU_LIBLIST"},
    {0x6ffffffc, "VERDEF"},
    {0x6ffffffd, "VERDEF"},
    {0x6ffffffe, "VERNEED"},
    {0x6fffffff, "VERSYM"},
    {0x7ffffffd, "AUXILIARY"},
    {0x7fffffff, "FILTER"},
}};

// Processor families whose machines share the meaning of their own types.
enum class Family {
  kNone,
  kMips,
  kParisc,
  kV850,
  kArm,
  kArc,
  kIa64,
  kX86_64,
  kMsp430,
  kC6000,
  kAarch64,
  kRiscv,
  kNfp,
  kCsky
};

struct MachineFamily {
  uint16_t machine;  // e_machine
  Family family;
};

constexpr std::array<MachineFamily, 20> kMachineFamilies = {{
    {8, Family::kMips},       // EM_MIPS
    {10, Family::kMips},      // EM_MIPS_RS3_LE
    {15, Family::kParisc},    // EM_PARISC
    {36, Family::kV850},      // EM_V800
    {87, Family::kV850},      // EM_V850
    {0x9080, Family::kV850},  // EM_CYGNUS_V850
    {40, Family::kArm},       // EM_ARM
    {45, Family::kArc},       // EM_ARC
    {93, Family::kArc},       // EM_ARC_COMPACT
    {195, Family::kArc},      // EM_ARC_COMPACT2
    {50, Family::kIa64},      // EM_IA_64
    {62, Family::kX86_64},    // EM_X86_64
    {180, Family::kX86_64},   // EM_L1OM
    {181, Family::kX86_64},   // EM_K1OM
    {105, Family::kMsp430},   // EM_MSP430
    {140, Family::kC6000},    // EM_TI_C6000
    {183, Family::kAarch64},  // EM_AARCH64
    {243, Family::kRiscv},    // EM_RISCV
    {250, Family::kNfp},      // EM_NFP
    {252, Family::kCsky},     // EM_CSKY
}};

struct FamilyTypeName {
  Family family;
  uint32_t type;
  const char* name;  // null: the family gives the type no name, not even the common one
};

// The names of processor-specific types (0x70000000 to 0x7fffffff) by
// family, and the few elsewhere that depend on the machine: IA-64's own in
// the range of the operating systems (where it leaves two common ones
// unnamed) and V850's one in the range of the users.
constexpr std::array<FamilyTypeName, 79> kFamilyTypeNames = {{
    {Family::kMips, 0x70000000, "MIPS_LIBLIST"},
    {Family::kMips, 0x70000001, "MIPS_MSYM"},
    {Family::kMips, 0x70000002, "MIPS_CONFLICT"},
    {Family::kMips, 0x70000003, "MIPS_GPTAB"},
    {Family::kMips, 0x70000004, "MIPS_UCODE"},
    {Family::kMips, 0x70000005, "MIPS_DEBUG"},
    {Family::kMips, 0x70000006, "MIPS_REGINFO"},
    {Family::kMips, 0x70000007, "MIPS_PACKAGE"},
    {Family::kMips, 0x70000008, "MIPS_PACKSYM"},
    {Family::kMips, 0x70000009, "MIPS_RELD"},
    {Family::kMips, 0x7000000b, "MIPS_IFACE"},
    {Family::kMips, 0x7000000c, "MIPS_CONTENT"},
    {Family::kMips, 0x7000000d, "MIPS_OPTIONS"},
    {Family::kMips, 0x70000010, "MIPS_SHDR"},
    {Family::kMips, 0x70000011, "MIPS_FDESC"},
    {Family::kMips, 0x70000012, "MIPS_EXTSYM"},
    {Family::kMips, 0x70000013, "MIPS_DENSE"},
    {Family::kMips, 0x70000014, "MIPS_PDESC"},
    {Family::kMips, 0x70000015, "MIPS_LOCSYM"},
    {Family::kMips, 0x70000016, "MIPS_AUXSYM"},
    {Family::kMips, 0x70000017, "MIPS_OPTSYM"},
    {Family::kMips, 0x70000018, "MIPS_LOCSTR"},
    {Family::kMips, 0x70000019, "MIPS_LINE"},
    {Family::kMips, 0x7000001a, "MIPS_RFDESC"},
    {Family::kMips, 0x7000001b, "MIPS_DELTASYM"},
    {Family::kMips, 0x7000001c, "MIPS_DELTAINST"},
    {Family::kMips, 0x7000001d, "MIPS_DELTACLASS"},
    {Family::kMips, 0x7000001e, "MIPS_DWARF"},
    {Family::kMips, 0x7000001f, "MIPS_DELTADECL"},
    {Family::kMips, 0x70000020, "MIPS_SYMBOL_LIB"},
    {Family::kMips, 0x70000021, "MIPS_EVENTS"},
    {Family::kMips, 0x70000022, "MIPS_TRANSLATE"},
    {Family::kMips, 0x70000023, "MIPS_PIXIE"},
    {Family::kMips, 0x70000024, "MIPS_XLATE"},
    {Family::kMips, 0x70000025, "MIPS_XLATE_DEBUG"},
    {Family::kMips, 0x70000026, "MIPS_WHIRL"},
    {Family::kMips, 0x70000027, "MIPS_EH_REGION"},
    {Family::kMips, 0x70000028, "MIPS_XLATE_OLD"},
    {Family::kMips, 0x70000029, "MIPS_PDR_EXCEPTION"},
    {Family::kMips, 0x7000002a, "MIPS_ABIFLAGS"},
    {Family::kMips, 0x7000002b, "MIPS_XHASH"},
    {Family::kParisc, 0x70000000, "PARISC_EXT"},
    {Family::kParisc, 0x70000001, "PARISC_UNWIND"},
    {Family::kParisc, 0x70000002, "PARISC_DOC"},
    {Family::kParisc, 0x70000003, "PARISC_ANNOT"},
    {Family::kParisc, 0x70000004, "PARISC_DLKM"},
    {Family::kParisc, 0x70000008, "PARISC_SYMEXTN"},
    {Family::kParisc, 0x70000009, "PARISC_STUBS"},
    {Family::kV850, 0x70000000, "V850 Small Common"},
    {Family::kV850, 0x70000001, "V850 Tiny Common"},
    {Family::kV850, 0x70000002, "V850 Zero Common"},
    {Family::kV850, 0x80000000, "RENESAS IOP"},
    {Family::kArm, 0x70000001, "ARM_EXIDX"},
    {Family::kArm, 0x70000002, "ARM_PREEMPTMAP"},
    {Family::kArm, 0x70000003, "ARM_ATTRIBUTES"},
    {Family::kArm, 0x70000004, "ARM_DEBUGOVERLAY"},
    {Family::kArm, 0x70000005, "ARM_OVERLAYSECTION"},
    {Family::kArc, 0x70000001, "ARC_ATTRIBUTES"},
    {Family::kIa64, 0x70000000, "IA_64_EXT"},
    {Family::kIa64, 0x70000001, "IA_64_UNWIND"},
    {Family::kIa64, 0x60000000, "VMS_TRACE"},
    {Family::kIa64, 0x60000001, "VMS_TIE_SIGNATURES"},
    {Family::kIa64, 0x60000002, "VMS_DEBUG"},
    {Family::kIa64, 0x60000003, "VMS_DEBUG_STR"},
    {Family::kIa64, 0x60000004, "VMS_LINKAGES"},
    {Family::kIa64, 0x60000005, "VMS_SYMBOL_VECTOR"},
    {Family::kIa64, 0x60000006, "VMS_FIXUP"},
    {Family::kIa64, 0x6fff4700, nullptr},
    {Family::kIa64, 0x6ffffff5, nullptr},
    {Family::kX86_64, 0x70000001, "X86_64_UNWIND"},
    {Family::kMsp430, 0x70000003, "MSP430_ATTRIBUTES"},
    {Family::kC6000, 0x70000001, "C6000_UNWIND"},
    {Family::kC6000, 0x70000002, "C6000_PREEMPTMAP"},
    {Family::kC6000, 0x70000003, "C6000_ATTRIBUTES"},
    {Family::kAarch64, 0x70000003, "AARCH64_ATTRIBUTES"},
    {Family::kRiscv, 0x70000003, "RISCV_ATTRIBUTES"},
    {Family::kNfp, 0x70000001, "NFP_MECONFIG"},
    {Family::kNfp, 0x70000002, "NFP_INITREG"},
    {Family::kCsky, 0x70000001, "CSKY_ATTRIBUTES"},
}};

Family familyOf(uint16_t machine) {
  for (const MachineFamily& entry : kMachineFamilies) {
    if (entry.machine == machine) {
      return entry.family;
    }
  }
  return Family::kNone;
}

}  // namespace

std::string sectionTypeName(uint16_t machine, uint32_t type) {
  const Family family = familyOf(machine);
  if (family != Family::kNone) {
    for (const FamilyTypeName& entry : kFamilyTypeNames) {
      if (entry.family == family && entry.type == type) {
        return entry.name != nullptr ? entry.name : tovu_reason::hexText(type);
      }
    }
  }
  for (const TypeName& entry : kTypeNames) {
    if (entry.type == type) {
      return entry.name;
    }
  }
  return tovu_reason::hexText(type);
}

}  // namespace tovu_reason
