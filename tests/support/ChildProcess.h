#pragma once

// Runs part of a test in a child process of its own, for the conditions a
// test cannot make in its own process: the rights of an ordinary user (root
// may write anywhere) and a small file system of its own (a full or read-only
// one) that no other process sees.
//
// The part runs in a fork of the test and ends with it; whatever it finds
// it hands back as text. It must not use the test's assertions, which the
// child's end would lose: the test asserts on the text it gets back.

#include <filesystem>
#include <functional>
#include <string>

namespace horalux::fixture {

// Runs part in a child and gives back what it returned. With a folder, a
// file system in memory with the given mount options ("size=16k",
// "nr_inodes=4") is first mounted over it, seen by the child alone and gone
// with it. The test fails if the child ends in any way other than by
// returning or giving up.
struct ChildOutcome {
  // Whether the child could make what the part needs; when not, text says
  // why and the test should be skipped.
  bool ran = false;
  // What the part handed back.
  std::string text;
};
ChildOutcome RunInChild(const std::function<std::string()>& part);
ChildOutcome RunInChild(const std::filesystem::path& memoryFileSystemAt, const std::string& options,
                        const std::function<std::string()>& part);

// For the part, in the child:
// Ends the child, saying why what the part needs cannot be made here.
[[noreturn]] void GiveUp(const std::string& why);
// Gives up root for the user nobody, with the rights of an ordinary user; a
// test that does not run as root runs as its own user already.
void BecomeOrdinaryUser();
// Makes the memory file system at folder read-only.
void MakeReadOnly(const std::filesystem::path& folder);

}  // namespace horalux::fixture
