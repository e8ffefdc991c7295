// What tovu-ci shows for the sample image, from the image's source: the
// stack texts 2048, 512 and 256; a 64-byte .text (16 instructions), a
// 24-byte .rodata; .data, .tovu.map.data and .tovu.map.rodata of 12, 6 and
// 10 bytes (a local block of 16 + 8 + 10); a .bss of 256 and a .heap of 1024
// bytes; the markers 116, 118 and 119 and the format 0x2001000; and the
// arguments u8p,f32p,s32,u16,u64,f32,h32,j64,b8.
#ifndef TOVU_TESTS_TOOL_SAMPLE_EXPECTATIONS_H
#define TOVU_TESTS_TOOL_SAMPLE_EXPECTATIONS_H

#include <string>

namespace tovu_test {

// The compile-out part of the text form, shared by `info` and `load`.
inline std::string sampleCompileOutText(const std::string& value) {
  return "  compile-outs         1\n"
         "  compile-out 0        value " +
         value +
         "\n"
         "    function 0         kernel_entry, 9 arguments\n"
         "      index  descriptor          type   size\n"
         "          0  0x409               u8*       4\n"
         "          1  0x480               f32*      4\n"
         "          2  0x820               s32       4\n"
         "          3  0x811               u16       2\n"
         "          4  0x841               u64       8\n"
         "          5  0x880               f32       4\n"
         "          6  0xc000000800        h32       4\n"
         "          7  0x200000000800      j64       8\n"
         "          8  0x4000000800        ?         0\n";
}

// The compile-out part of the JSON form, shared by `info` and `load`: the
// last member of the document, as the compact line writes it.
inline std::string sampleCompileOutJson(const std::string& value) {
  return "\"compileOuts\":[{\"index\":0,\"value\":\"" + value +
         "\",\"functions\":[{\"index\":0,\"name\":\"kernel_entry\",\"arguments\":["
         "{\"index\":0,\"descriptor\":\"0x409\",\"type\":\"u8*\",\"size\":4},"
         "{\"index\":1,\"descriptor\":\"0x480\",\"type\":\"f32*\",\"size\":4},"
         "{\"index\":2,\"descriptor\":\"0x820\",\"type\":\"s32\",\"size\":4},"
         "{\"index\":3,\"descriptor\":\"0x811\",\"type\":\"u16\",\"size\":2},"
         "{\"index\":4,\"descriptor\":\"0x841\",\"type\":\"u64\",\"size\":8},"
         "{\"index\":5,\"descriptor\":\"0x880\",\"type\":\"f32\",\"size\":4},"
         "{\"index\":6,\"descriptor\":\"0xc000000800\",\"type\":\"h32\",\"size\":4},"
         "{\"index\":7,\"descriptor\":\"0x200000000800\",\"type\":\"j64\",\"size\":8},"
         "{\"index\":8,\"descriptor\":\"0x4000000800\",\"type\":\"?\",\"size\":0}"
         "]}]}]";
}

}  // namespace tovu_test

#endif
