#pragma once
// What the window's logic needs of the application it runs in: message
// processing inside an effect's frames, and the end of the program.

class ApplicationPort {
public:
    virtual ~ApplicationPort() = default;
    // Handles every message waiting (clicks, mouse, repaints, the close
    // request), each handler running to its end; never waits for one.
    virtual void ProcessMessages() = 0;
    // The main window was closed: the main loop ends once no handler runs.
    virtual void Terminate() = 0;
    virtual bool Terminated() const = 0;
};
