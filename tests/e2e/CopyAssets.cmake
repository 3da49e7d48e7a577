# A fresh copy of the packaged assets, leaving out a folder or a file below FROM:
# -DFROM=… -DTO=… [-DWITHOUT=<folder>] [-DDROP=<file>]
file(REMOVE_RECURSE "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}")
if(WITHOUT)
  file(REMOVE_RECURSE "${TO}/${WITHOUT}")
endif()
if(DROP)
  file(REMOVE "${TO}/${DROP}")
endif()
