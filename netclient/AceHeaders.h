// ACE as the transport uses it. Everything of ours includes ACE through
// this header: away from Windows, ACE defines a set of Windows names as
// macros (MAXIMUM_WAIT_OBJECTS, GENERIC_READ, ...), which would clash with
// the platform layer's own definitions of those names, so they are
// dropped again here.
#pragma once

#include <ace/ACE.h>
#include <ace/Dev_Poll_Reactor.h>
#include <ace/Event_Handler.h>
#include <ace/Flag_Manip.h>
#include <ace/Guard_T.h>
#include <ace/INET_Addr.h>
#include <ace/Log_Msg.h>
#include <ace/OS_NS_sys_socket.h>
#include <ace/Reactor.h>
#include <ace/Recursive_Thread_Mutex.h>
#include <ace/Task.h>
#include <ace/Thread.h>
#include <ace/Thread_Mutex.h>
#include <ace/Thread_Semaphore.h>

#undef LPSECURITY_ATTRIBUTES
#undef GENERIC_READ
#undef FILE_SHARE_READ
#undef OPEN_EXISTING
#undef FILE_ATTRIBUTE_NORMAL
#undef MAXIMUM_WAIT_OBJECTS
#undef FILE_FLAG_OVERLAPPED
#undef FILE_FLAG_SEQUENTIAL_SCAN
#undef FILE_FLAG_WRITE_THROUGH
#undef PIPE_WAIT
#undef PIPE_NOWAIT
#undef PIPE_READMODE_BYTE
#undef PIPE_READMODE_MESSAGE
#undef PIPE_TYPE_BYTE
#undef PIPE_TYPE_MESSAGE
