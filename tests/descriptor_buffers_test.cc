// The descriptor buffers over real pipes and sockets, carrying the dialogue
// through the standard streams: a 0xFF byte is a character wherever a refill
// puts it, a signal that interrupts a blocked read or write loses nothing, and
// a write that a signal cuts short goes on from where it stopped.
#include "descriptor_buffers.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "dialogue_texts.h"
#include "menu.h"
#include "standard_streams.h"
#include "waiting.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kTimeout{10};

TEST(DescriptorInputBuffer, TakesByteFFStartingARefillForACharacter) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string input = "\xff\n100\n6\n";
  ASSERT_EQ(write(fds[1], input.data(), input.size()),
            static_cast<ssize_t>(input.size()));
  close(fds[1]);
  std::stringbuf output;
  {
    DescriptorInputBuffer buffer(fds[0]);
    StandardStreams streams(&buffer, &output);
    EXPECT_EQ(esegui_dialogo(), EsitoDialogo::concluso);
  }
  close(fds[0]);
  EXPECT_EQ(output.str(), kDomandaSaldoIniziale + kRifiutoDelMenu +
                              kDomandaSaldoIniziale + kRigheDelMenu + kCongedo);
}

std::atomic<int> signals_handled{0};

void CountSignal(int) { ++signals_handled; }

// Handles SIGUSR1 without SA_RESTART for the lifetime of the object, so that
// the signal makes a blocked read or write fail with EINTR.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action = {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGUSR1, &action, &saved_);
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &saved_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction saved_ = {};
};

// Whether the thread is blocked in the system call `number` on `descriptor`,
// as Linux shows a thread's system call.
bool BlockedIn(long thread_id, long number, int descriptor) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread_id) +
                     "/syscall");
  long called = -1;
  std::string first_argument;
  return file >> called >> first_argument && called == number &&
         std::stol(first_argument, nullptr, 16) == descriptor;
}

// The dialogue run in a thread over two pipes through the descriptor
// buffers; the test types into one and reads the other. The output pipe
// starts full, so that the dialogue's first write waits for the test to read.
class PipedDialogue {
 public:
  enum class Call { kRead, kWrite };

  PipedDialogue() {
    if (pipe(input_) != 0 || pipe(output_) != 0) {
      throw std::runtime_error("cannot make pipes");
    }
    filler_ = Fill(output_[1]);
    thread_ = std::thread([this] {
      thread_id_ = syscall(SYS_gettid);
      {
        DescriptorInputBuffer input(input_[0]);
        DescriptorOutputBuffer output(output_[1]);
        StandardStreams streams(&input, &output);
        outcome_ = esegui_dialogo();
      }
      close(output_[1]);
      ended_ = true;
    });
  }

  // Ends the dialogue, if it still runs: its input ends, and its output has
  // no reader (with SIGPIPE ignored, a write fails at once).
  ~PipedDialogue() {
    signal(SIGPIPE, SIG_IGN);
    if (input_[1] >= 0) close(input_[1]);
    close(output_[0]);
    if (thread_.joinable()) thread_.join();
    close(input_[0]);
  }
  PipedDialogue(const PipedDialogue&) = delete;
  PipedDialogue& operator=(const PipedDialogue&) = delete;

  // Waits until the dialogue is blocked reading its input or writing its
  // output, as Linux shows a thread's system call; false if the dialogue
  // ended first or the timeout passed.
  bool WaitUntilBlockedIn(Call call) {
    const long number = call == Call::kRead ? SYS_read : SYS_write;
    const int descriptor = call == Call::kRead ? input_[0] : output_[1];
    return WaitUntilBeforeTheEnd(
        [&] { return BlockedIn(thread_id_, number, descriptor); });
  }

  // Sends the dialogue's thread SIGUSR1; false if its handler did not run in
  // time.
  bool Interrupt() {
    const int before = signals_handled;
    pthread_kill(thread_.native_handle(), SIGUSR1);
    return WaitUntilBeforeTheEnd([&] { return signals_handled > before; });
  }

  // The next `size` bytes the dialogue wrote after the filler, or fewer if
  // it ended its output or the timeout passed first.
  std::string Read(std::size_t size) {
    std::string text;
    const Clock::time_point deadline = Clock::now() + kTimeout;
    char buffer[4096];
    pollfd ready{output_[0], POLLIN, 0};
    while (text.size() < size &&
           poll(&ready, 1, MillisecondsUntil(deadline)) > 0) {
      const bool filler = filler_ > 0;
      const ssize_t got =
          read(output_[0], buffer,
               std::min(sizeof buffer, filler ? filler_ : size - text.size()));
      if (got <= 0) break;
      if (filler) {
        filler_ -= static_cast<std::size_t>(got);
      } else {
        text.append(buffer, static_cast<std::size_t>(got));
      }
    }
    return text;
  }

  // Writes the whole input and ends it.
  void TypeAndEnd(const std::string& text) {
    ASSERT_EQ(write(input_[1], text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
    close(input_[1]);
    input_[1] = -1;
  }

  // Waits for the dialogue to end, and tells how it did.
  EsitoDialogo Finish() {
    thread_.join();
    return outcome_;
  }

 private:
  // Fills the pipe through its write end; returns how much it took.
  static std::size_t Fill(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
    std::size_t filled = 0;
    const std::string block(4096, 'x');
    // Big blocks first, then single bytes into what room they leave.
    for (std::size_t size : {block.size(), std::size_t{1}}) {
      for (ssize_t put; (put = write(descriptor, block.data(), size)) > 0;) {
        filled += static_cast<std::size_t>(put);
      }
    }
    fcntl(descriptor, F_SETFL, flags);
    return filled;
  }

  // Waits until the condition holds, and returns true; false if the dialogue
  // ends or the timeout passes first.
  template <typename Condition>
  bool WaitUntilBeforeTheEnd(Condition condition) {
    bool held = false;
    WaitUntil([&] { return (held = condition()) || ended_; }, kTimeout);
    return held;
  }

  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
  std::size_t filler_ = 0;
  std::atomic<long> thread_id_{0};
  std::atomic<bool> ended_{false};
  EsitoDialogo outcome_ = EsitoDialogo::concluso;
  std::thread thread_;
};

TEST(DescriptorBuffers, ResumeAReadAndAWriteThatASignalInterrupts) {
  InterruptingSignal interrupting;
  PipedDialogue dialogue;
  // The first question waits for room in the output pipe.
  ASSERT_TRUE(dialogue.WaitUntilBlockedIn(PipedDialogue::Call::kWrite));
  ASSERT_TRUE(dialogue.Interrupt());
  ASSERT_TRUE(dialogue.WaitUntilBlockedIn(PipedDialogue::Call::kWrite))
      << "the interrupted write was not tried again";
  // Reading the filler lets the question out; then the answer is awaited.
  EXPECT_EQ(dialogue.Read(kDomandaSaldoIniziale.size()), kDomandaSaldoIniziale);
  ASSERT_TRUE(dialogue.WaitUntilBlockedIn(PipedDialogue::Call::kRead));
  ASSERT_TRUE(dialogue.Interrupt());
  ASSERT_TRUE(dialogue.WaitUntilBlockedIn(PipedDialogue::Call::kRead))
      << "the interrupted read was not tried again";
  dialogue.TypeAndEnd("100\n4\n6\n");
  EXPECT_EQ(dialogue.Read(std::string::npos),
            kRigheDelMenu + SaldoAttuale("100") + kRigheDelMenu + kCongedo);
  EXPECT_EQ(dialogue.Finish(), EsitoDialogo::concluso);
}

// A socket whose send buffer holds a first part of a flush and not the rest:
// the write takes that part and waits, a signal makes it return what it took,
// and the flush goes on from there, each byte out once and in order.
TEST(DescriptorOutputBuffer, ResumesAWriteThatASignalCutsShort) {
  InterruptingSignal interrupting;
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  const int smallest = 1;
  ASSERT_EQ(
      setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest),
      0);
  int send_buffer = 0;
  socklen_t size = sizeof send_buffer;
  ASSERT_EQ(getsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &send_buffer, &size),
            0);
  // Linux sends a long write in parts of under half the send buffer, each
  // while what is queued, counted with its overhead, is less than the send
  // buffer. With half of it queued already, the first part goes and the
  // second waits.
  std::string filler;
  for (int queued = 0; queued < send_buffer / 2;) {
    ASSERT_EQ(write(sockets[0], "x", 1), 1);
    filler += 'x';
    ASSERT_EQ(ioctl(sockets[0], SIOCOUTQ, &queued), 0);
  }
  // A full buffer, in a pattern that shows any byte out of place.
  std::string text(4096, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>('!' + i % 89);
  }
  std::atomic<long> thread_id{0};
  std::atomic<bool> flushed{false};
  std::atomic<bool> ended{false};
  std::thread writer([&] {
    thread_id = syscall(SYS_gettid);
    DescriptorOutputBuffer buffer(sockets[0]);
    std::ostream output(&buffer);
    flushed = static_cast<bool>(output << text << std::flush);
    close(sockets[0]);
    ended = true;
  });
  bool blocked = false;
  WaitUntil(
      [&] {
        return (blocked = BlockedIn(thread_id, SYS_write, sockets[0])) || ended;
      },
      kTimeout);
  int arrived = 0;
  ioctl(sockets[1], FIONREAD, &arrived);
  if (blocked) {
    const int before = signals_handled;
    pthread_kill(writer.native_handle(), SIGUSR1);
    WaitUntil([&] { return signals_handled > before; }, kTimeout);
  }
  std::string received;
  char part[4096];
  for (ssize_t got; (got = read(sockets[1], part, sizeof part)) > 0;) {
    received.append(part, static_cast<std::size_t>(got));
  }
  writer.join();
  close(sockets[1]);
  ASSERT_TRUE(blocked) << "the write did not wait";
  EXPECT_GT(static_cast<std::size_t>(arrived), filler.size())
      << "the write waited before taking anything";
  EXPECT_TRUE(flushed);
  EXPECT_EQ(received, filler + text);
}

}  // namespace
