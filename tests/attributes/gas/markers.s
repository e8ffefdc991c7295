# Every stored tag from 116 to 123. The assembler writes even tags as ULEB128
# numbers and odd tags as strings; each odd-tag string is a ULEB128 number
# whose last group is the string's zero byte, so it ends where the string does.
.attribute 116, 1
.attribute 117, "\200"
.attribute 118, 5
.attribute 119, "\201"
.attribute 120, 7
.attribute 121, "\200\200\200\220"
.attribute 122, 0x81
.attribute 123, "\203"
