# Tags 8 and 9 are stored; priv_spec_minor (tag 10) is read as a string,
# which passes over the items up to the zero byte that ends the string of
# tag 117.
.attribute priv_spec, 1
.attribute 9, "\205"
.attribute priv_spec_minor, 11
.attribute 116, 3
.attribute 117, "\201"
.attribute 118, 0x80
.attribute 121, "\200\240\200\220"
.attribute 122, 2
