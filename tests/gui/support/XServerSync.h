#pragma once

namespace ordel::test
{
/** Until the X server has done everything the program asked of it so far, and the events that
    came of it have been handled: a window brought to the front tells of its keyboard focus a
    moment later, and Xlib may already hold that news in its queue, where the message loop does
    not see it until more comes through the connection. After this, nothing is still on its way
    about what came before. */
void settleWithTheXServer();
} // namespace ordel::test
