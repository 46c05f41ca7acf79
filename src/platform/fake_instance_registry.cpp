/*
 * Plays the other running instances for tests: peers live in a vector that only grows, removal
 * just marks them stopped, and lookups match a handle's address among running peers. Every send
 * and post is recorded first, then handed to the peer's responder, and replies this process
 * completes are kept by token for completion_of to find.
 */
#include "platform/fake_instance_registry.h"

namespace platform {

bool FakeInstanceRegistry::register_instance(const InstanceIdentity& identity) {
  registered = identity;
  return true;
}

void FakeInstanceRegistry::unregister_instance() { registered.reset(); }

bool FakeInstanceRegistry::set_title(const std::string& title) {
  if (!registered) return false;
  registered->title = title;
  return true;
}

std::vector<InstanceHandle> FakeInstanceRegistry::list() {
  ++lists;
  std::vector<InstanceHandle> handles;
  for (const Peer& peer : peers_) {
    if (peer.running) handles.push_back(peer.handle);
  }
  return handles;
}

std::optional<int64_t> FakeInstanceRegistry::send(const InstanceHandle& handle, const Message& message,
                                                  int timeout_ms) {
  // Recorded before the lookup, so a message to a stopped or unknown peer still appears in
  // deliveries.
  deliveries.push_back({handle.identity, message, false, timeout_ms});
  Peer* peer = peer_of(handle);
  if (peer == nullptr) return std::nullopt;
  if (!peer->responder) return 0;
  // A copy: the responder may add or remove peers, moving the one it belongs to.
  Responder responder = peer->responder;
  return responder(message);
}

bool FakeInstanceRegistry::post(const InstanceHandle& handle, const Message& message) {
  deliveries.push_back({handle.identity, message, true, 0});
  Peer* peer = peer_of(handle);
  if (peer == nullptr) return false;
  if (peer->responder) {
    // Copied for the same reason as in send; the responder's result is ignored for a post.
    Responder responder = peer->responder;
    responder(message);
  }
  return true;
}

void FakeInstanceRegistry::complete(uint64_t reply_token, int64_t result) {
  completions.emplace_back(reply_token, result);
}

InstanceHandle FakeInstanceRegistry::add_peer(const InstanceIdentity& identity, Responder responder) {
  // Removed peers stay in the vector, so the size keeps growing and each address, such as peer-3
  // for the third added, stays unique.
  InstanceHandle handle{identity, "peer-" + std::to_string(peers_.size() + 1)};
  peers_.push_back({handle, std::move(responder), true});
  return handle;
}

void FakeInstanceRegistry::remove_peer(const InstanceHandle& handle) {
  if (Peer* peer = peer_of(handle)) peer->running = false;
}

uint64_t FakeInstanceRegistry::receive(const Message& message, bool wants_reply) {
  Message delivered = message;
  // Tokens start at 1, so 0 can mean that no reply is wanted.
  delivered.reply_token = wants_reply ? next_token_++ : 0;
  inbox_.post(delivered);
  return delivered.reply_token;
}

std::optional<int64_t> FakeInstanceRegistry::completion_of(uint64_t reply_token) const {
  for (const auto& [token, result] : completions) {
    if (token == reply_token) return result;
  }
  return std::nullopt;
}

FakeInstanceRegistry::Peer* FakeInstanceRegistry::peer_of(const InstanceHandle& handle) {
  for (Peer& peer : peers_) {
    if (peer.handle.address == handle.address && peer.running) return &peer;
  }
  return nullptr;
}

}  // namespace platform
