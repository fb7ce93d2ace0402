// The exit list: teardowns of everything the static initialisers built, run newest first at unload.
#pragma once

#include <cstddef>
#include <cstdint>

using tTeardown = void (*)(void* argument);

// One node: {next, teardown, argument}, three words.
struct tExitNode {
    tExitNode* next;
    tTeardown function;
    void* argument;
};
static_assert(sizeof(tExitNode) == 24, "an exit-list node is three pointer-sized words");

// Pushes a teardown onto the list at head: 0, or -1 (and no change) when the node cannot be
// allocated. Initialisers call it right after building each object.
std::int32_t registerExitHandler(tTeardown function, void* argument, tExitNode*& head);

// Runs and frees every node, newest first, reading the head again after each call so that a
// teardown that registers another handler has it run in the same pass.
void runExitList(tExitNode*& head);

// The module's exit list, and how many teardowns it holds.
tExitNode*& moduleExitList();
std::size_t exitListDepth();
