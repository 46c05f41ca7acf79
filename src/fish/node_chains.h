#pragma once

#include <array>
#include <cstddef>

namespace fish {

// The nodes 0 .. N - 1 of a fixed pool, each on one of a few singly linked
// chains: chain 0 holds the free nodes, the others the nodes in use. Nodes
// move between chains without allocating; a node put on a chain goes to
// its head.
template <int N, int Chains>
class NodeChains {
 public:
  static constexpr int kEnd = -1;
  static constexpr int kFree = 0;

  NodeChains() { clear(); }

  // Every node back on the free chain, in index order from its head.
  void clear() {
    heads_.fill(kEnd);
    for (int node = N - 1; node >= 0; --node) push(kFree, node);
  }

  // Takes the head of a chain; kEnd when it is empty.
  int pop(int chain) {
    const int node = heads_[index(chain)];
    if (node != kEnd) heads_[index(chain)] = next_[index(node)];
    return node;
  }
  void push(int chain, int node) {
    next_[index(node)] = heads_[index(chain)];
    heads_[index(chain)] = node;
  }

  int head(int chain) const { return heads_[index(chain)]; }
  int next(int node) const { return next_[index(node)]; }

  // Walks a chain from its head; each node for which keep(node) is false
  // moves to the head of chain `to`, the others keep their order.
  template <class Keep>
  void filter(int chain, int to, Keep&& keep) {
    int previous = kEnd;
    int node = heads_[index(chain)];
    while (node != kEnd) {
      const int after = next_[index(node)];
      if (keep(node)) {
        previous = node;
      } else {
        if (previous == kEnd) {
          heads_[index(chain)] = after;
        } else {
          next_[index(previous)] = after;
        }
        push(to, node);
      }
      node = after;
    }
  }

  // Moves every node of `chain` to the head of `to`.
  void move_all(int chain, int to) {
    filter(chain, to, [](int) { return false; });
  }

  int count(int chain) const {
    int n = 0;
    for (int node = head(chain); node != kEnd; node = next(node)) ++n;
    return n;
  }

 private:
  static std::size_t index(int i) { return static_cast<std::size_t>(i); }

  std::array<int, static_cast<std::size_t>(N)> next_{};
  std::array<int, static_cast<std::size_t>(Chains)> heads_{};
};

}  // namespace fish
