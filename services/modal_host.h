#pragma once
// Runs modal dialogs. The program's host runs each dialog's own event loop; tests install a host
// that shows the dialog, drives it and returns without blocking.

class QDialog;

class IModalHost {
public:
    virtual ~IModalHost() = default;
    // Runs the dialog until it is closed and returns its result code.
    virtual int RunModal(QDialog& dialog) = 0;
};

// QDialog::exec.
class ExecModalHost : public IModalHost {
public:
    int RunModal(QDialog& dialog) override;
};

// Installs a host (null restores ExecModalHost) and returns the one it replaces.
IModalHost* SetModalHost(IModalHost* host);

int RunModal(QDialog& dialog);
