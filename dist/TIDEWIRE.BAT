@ECHO OFF
REM Runs after the TIC files have been processed.
REM Add the commands your system needs, for example to update the file
REM lists of your BBS.
