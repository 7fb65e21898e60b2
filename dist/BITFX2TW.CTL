\TW\FAX\
