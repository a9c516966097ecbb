/*
 * Hands out the release text that the build defines.
 */
#include "platform/desktop/product_identity.h"

namespace desktop {

const char* ProductVersion() {
  return OUTLINE_DELTA_VERSION;
}

}  // namespace desktop
