@ECHO OFF
REM Sends one fax for the gateway's fax manager.
REM %1 is the fax file, %2 the phone number (see FaxCommandLine, "% @").
REM Replace the line below with the command of your fax program.
ECHO Fax %1 to %2
