// Marks a definition as one of the library's exported entry points. The
// library is built with hidden visibility; the version script then binds
// exactly these symbols to the library's version node.
#ifndef TOVU_API_CI_EXPORT_H
#define TOVU_API_CI_EXPORT_H

#define CI_EXPORT __attribute__((visibility("default")))

#endif  // TOVU_API_CI_EXPORT_H
