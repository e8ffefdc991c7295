# Standard attributes before the stored ones: unaligned_access (tag 6) is
# read as a value and then a string, which passes over the items up to the
# zero byte that ends the string of tag 121.
.attribute stack_align, 16
.attribute unaligned_access, 1
.attribute priv_spec, 1
.attribute priv_spec_minor, 11
.attribute 116, 3
.attribute 118, 0x80
.attribute 121, "\200\240\200\220"
.attribute 122, 2
