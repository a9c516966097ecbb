// One visitor made of several lambdas, one per alternative of a variant: how
// both sides of the protocol go through the kinds of call.
#pragma once

namespace olap {

template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Compilers before C++20's deduction for aggregates need it spelt out.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace olap
