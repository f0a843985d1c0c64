// Must not build: the header belongs to a library this probe does not link.
#include FOREIGN_HEADER
