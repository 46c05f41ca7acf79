/*
 * Implements the client half of a one-request, one-reply exchange over Unix-domain stream sockets,
 * with every blocking step bounded by one shared Deadline. connect_to opens the socket and sorts a
 * failure into refused, missing or other. exchange and request then write one frame and read back
 * one reply, whose header gives the payload length through instance_wire::payload_length.
 * read_replies waits on many connections with a single poll, so slow peers share one time-out.
 * Each loop retries on EINTR and asks the Deadline afresh on each pass, so retries never stretch
 * the total wait.
 */
#include "platform/instance_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/instance_wire.h"

namespace platform::instance_socket {

namespace {

// Reads exactly out.size() bytes.
bool read_exactly(int fd, std::span<uint8_t> out, const Deadline& deadline) {
  size_t done = 0;
  while (done < out.size()) {
    pollfd entry{fd, POLLIN, 0};
    // poll returns 0 once remaining_ms reaches 0, so a passed deadline ends the read with false;
    // -1 waits without limit.
    int ready = poll(&entry, 1, deadline.remaining_ms());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // After POLLIN, recv returns without blocking but may return fewer bytes than asked, so the
    // loop gathers them. A return of 0 means the peer closed early, which is a failure.
    ssize_t got = recv(fd, out.data() + done, out.size() - done, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool write_all(int fd, std::span<const uint8_t> data, const Deadline& deadline) {
  size_t done = 0;
  while (done < data.size()) {
    pollfd entry{fd, POLLOUT, 0};
    int ready = poll(&entry, 1, deadline.remaining_ms());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE. MSG_DONTWAIT keeps
    // a send from blocking past the deadline when less space is free than asked.
    ssize_t sent = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;
    done += static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

Deadline::Deadline(int timeout_ms)
    : forever_(timeout_ms < 0),
      at_(std::chrono::steady_clock::now() + std::chrono::milliseconds(forever_ ? 0 : timeout_ms)) {}

int Deadline::remaining_ms() const {
  if (forever_) return -1;
  // Rounding up keeps poll from returning at once while time remains: 2.4 ms left gives 3, 0.3 ms
  // gives 1.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Connection connect_to(const std::string& path, const Deadline& deadline) {
  Connection connection;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL, which the memcpy copies. A path too long
  // leaves status Failed.
  if (path.size() >= sizeof address.sun_path) return connection;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return connection;
  // A full backlog makes connect wait; the send time-out bounds that wait.
  int wait_ms = deadline.remaining_ms();
  if (wait_ms >= 0) {
    // A zero SO_SNDTIMEO means no time-out at all, so a passed deadline is raised to 1 ms. For
    // 1500 ms the timeval is {1, 500000}.
    wait_ms = std::max(wait_ms, 1);
    timeval limit{wait_ms / 1000, static_cast<suseconds_t>(wait_ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }
  int result;
  do {
    result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    connection.fd = fd;
    connection.status = ConnectStatus::Connected;
    return connection;
  }
  // errno is saved before close can change it. Every other error, a time-out included, leaves
  // status Failed.
  int error = errno;
  close(fd);
  if (error == ECONNREFUSED)
    connection.status = ConnectStatus::Refused;
  else if (error == ENOENT)
    connection.status = ConnectStatus::Missing;
  return connection;
}

bool send_frame(int fd, std::span<const uint8_t> frame, const Deadline& deadline) {
  return write_all(fd, frame, deadline);
}

void read_replies(std::span<PendingIdentity> pending, const Deadline& deadline) {
  struct Progress {
    std::vector<uint8_t> bytes;
    size_t frame_size = 0;  // known once the header is in
    bool done = false;
  };
  std::vector<Progress> progress(pending.size());
  std::vector<pollfd> fds;
  std::vector<size_t> index;
  for (;;) {
    fds.clear();
    index.clear();
    for (size_t i = 0; i < pending.size(); ++i) {
      // The poll set is rebuilt each round from unfinished entries only; index maps each pollfd
      // back to its pending entry.
      if (progress[i].done) continue;
      fds.push_back({pending[i].fd, POLLIN, 0});
      index.push_back(i);
    }
    if (fds.empty()) return;
    int ready = poll(fds.data(), fds.size(), deadline.remaining_ms());
    if (ready < 0 && errno == EINTR) continue;
    // On time-out or a poll error, unfinished entries keep an empty reply.
    if (ready <= 0) return;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      Progress& p = progress[index[k]];
      // Only the header is asked for first, then only the rest of the frame, so no bytes beyond
      // this reply are consumed. The buffer grows to `want` for recv and is cut back to what
      // arrived.
      const size_t want = p.frame_size != 0 ? p.frame_size : instance_wire::kHeaderBytes;
      const size_t have = p.bytes.size();
      p.bytes.resize(want);
      ssize_t got = recv(fds[k].fd, p.bytes.data() + have, want - have, MSG_DONTWAIT);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        p.bytes.resize(have);
        continue;
      }
      if (got <= 0) {
        p.done = true;
        continue;
      }
      p.bytes.resize(have + static_cast<size_t>(got));
      if (p.frame_size == 0 && p.bytes.size() == instance_wire::kHeaderBytes) {
        auto length = instance_wire::payload_length(
            std::span<const uint8_t, instance_wire::kHeaderBytes>(p.bytes.data(), instance_wire::kHeaderBytes));
        // An invalid length ends this entry with no reply.
        if (!length) {
          p.done = true;
          continue;
        }
        p.frame_size = instance_wire::kHeaderBytes + *length;
      }
      if (p.frame_size != 0 && p.bytes.size() == p.frame_size) {
        // The reply holds the payload only, without the header.
        pending[index[k]].reply.emplace(p.bytes.begin() + instance_wire::kHeaderBytes, p.bytes.end());
        p.done = true;
      }
    }
  }
}

std::optional<std::vector<uint8_t>> exchange(int fd, std::span<const uint8_t> frame,
                                             const Deadline& deadline) {
  if (!write_all(fd, frame, deadline)) return std::nullopt;
  std::array<uint8_t, instance_wire::kHeaderBytes> header{};
  if (!read_exactly(fd, header, deadline)) return std::nullopt;
  auto length = instance_wire::payload_length(header);
  if (!length) return std::nullopt;
  // A zero length gives an empty payload, which read_exactly accepts at once, so the result is an
  // engaged but empty vector.
  std::vector<uint8_t> payload(*length);
  if (!read_exactly(fd, payload, deadline)) return std::nullopt;
  return payload;
}

std::optional<std::vector<uint8_t>> request(const std::string& path, std::span<const uint8_t> frame,
                                            const Deadline& deadline) {
  Connection connection = connect_to(path, deadline);
  // Any failed connect gives an empty result, whatever its status.
  if (connection.status != ConnectStatus::Connected) return std::nullopt;
  auto reply = exchange(connection.fd, frame, deadline);
  close(connection.fd);
  return reply;
}

}  // namespace platform::instance_socket
