/*
 * Declares the paged review of the explorer records.
 */
#pragma once
#include "frame/context.hpp"

namespace zf {

void run_data_review(Context& ctx);

}  // namespace zf
