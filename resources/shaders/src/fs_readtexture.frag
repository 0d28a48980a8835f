// Read-texture copy: the image unchanged (a bilinear reduction when the
// read-back target is smaller).
#include "fs_simple.frag"
